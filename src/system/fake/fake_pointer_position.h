#pragma once
// A pointer that stays where the test puts it, or a scripted failure. Thread-safe.

#include <mutex>
#include <optional>

#include "system/pointer_position.h"

namespace tarnwick::system::fake {

class FakePointerPosition final : public PointerPosition {
 public:
  void move_to(Point point) {
    std::lock_guard guard(m_mutex);
    m_position = point;
    m_failure.reset();
  }
  void fail_with(core::Error failure) {
    std::lock_guard guard(m_mutex);
    m_failure = std::move(failure);
  }

  core::Result<Point> query() override {
    std::lock_guard guard(m_mutex);
    if (m_failure) return *m_failure;
    return m_position;
  }

 private:
  std::mutex m_mutex;
  Point m_position;                      // Guarded by m_mutex.
  std::optional<core::Error> m_failure;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
