#pragma once
// The Recorder's wake-up signal for upload results: raising it wakes every task waiting at that moment
// and stores nothing for later waiters. A waiter notes the generation before it looks at the state,
// so a result that lands between its look and its wait still ends the wait. Thread-safe.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/clock.h"

namespace tarnwick::session {

class UploadsChanged {
 public:
  UploadsChanged() = default;
  UploadsChanged(const UploadsChanged&) = delete;
  UploadsChanged& operator=(const UploadsChanged&) = delete;

  void raise();
  std::uint64_t generation() const;
  // Waits on `clock` until a raise after `seen` or until `timeout` has passed. True when raised.
  bool wait(core::Clock& clock, std::uint64_t seen, core::Duration timeout);

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_raised;
  std::uint64_t m_generation = 0;  // Guarded by m_mutex.
};

}  // namespace tarnwick::session
