#pragma once
// The one capture session object of the process: the phase of the capture, its target, the steps
// recorded so far with one upload slot each, and the timing marks that decide which clicks still
// count. Shared by reference count between setup, the capture worker, the upload tasks and the save
// flow; any thread. One small lock guards the whole state and is held only for field reads and
// writes, never across a call. Nothing here fails.

#include <cstdint>
#include <mutex>
#include <utility>

#include "core/clock.h"
#include "session/recorder_snapshot.h"
#include "session/recorder_state.h"

namespace tarnwick::session {

class Recorder {
 public:
  explicit Recorder(core::Clock& clock);
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // A copy of the visible state, texts included.
  RecorderSnapshot snapshot() const;
  // Ignores clicks stamped earlier than `milliseconds` from now; never moves the mark earlier and
  // looks at nothing else (the phase included).
  void hold_off(std::uint64_t milliseconds);

  // Runs `work` on the state under the lock. `work` must only read and write fields: no call that
  // can block, publish or take another lock.
  template <typename Work>
  decltype(auto) with_state(Work&& work) {
    std::lock_guard lock(m_mutex);
    return std::forward<Work>(work)(m_state);
  }

  core::Clock& clock() const { return m_clock; }

 private:
  core::Clock& m_clock;
  mutable std::mutex m_mutex;
  RecorderState m_state;  // Guarded by m_mutex.
};

}  // namespace tarnwick::session
