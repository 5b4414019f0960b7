#pragma once
// A click feed for tests: `press` hands a press to the started handler at once, on the calling thread,
// so tests see the effect without waiting; `stop` ends the feed. Thread-safe.

#include <mutex>
#include <optional>

#include "system/click_source.h"

namespace tarnwick::system::fake {

class FakeClickSource final : public ClickSource {
 public:
  void fail_next_start(core::Error error) {
    std::lock_guard guard(m_mutex);
    m_start_failure = std::move(error);
  }

  core::Result<void> start(Handler handler) override {
    std::lock_guard guard(m_mutex);
    if (m_start_failure) {
      core::Error error = std::move(*m_start_failure);
      m_start_failure.reset();
      return error;
    }
    if (m_handler) return core::Error("the click source is already running");
    m_handler = std::move(handler);
    return core::ok();
  }

  bool started() const {
    std::lock_guard guard(m_mutex);
    return static_cast<bool>(m_handler);
  }

  // The feed ends for good, as when the display server drops the recording: no press is delivered
  // any more.
  void stop() {
    std::lock_guard guard(m_mutex);
    m_stopped = true;
  }

  bool running() const override {
    std::lock_guard guard(m_mutex);
    return m_handler && !m_stopped;
  }

  // A left-button press at a global point, made `age` before this call; ignored before `start` and
  // after `stop`.
  void press(Point position, core::Duration age = {}) {
    Handler handler;
    {
      std::lock_guard guard(m_mutex);
      if (m_stopped) return;
      handler = m_handler;
    }
    if (handler) handler(ClickPress{position, age});
  }

 private:
  mutable std::mutex m_mutex;
  Handler m_handler;                           // Guarded by m_mutex.
  std::optional<core::Error> m_start_failure;  // Guarded by m_mutex.
  bool m_stopped = false;                      // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
