#pragma once
// Counts the requests to open the accessibility settings; answers as scripted (success by default).
// Thread-safe.

#include <mutex>
#include <optional>

#include "system/desktop_settings.h"

namespace tarnwick::system::fake {

class RecordingDesktopSettings final : public DesktopSettings {
 public:
  void fail_with(std::optional<core::Error> failure) {
    std::lock_guard guard(m_mutex);
    m_failure = std::move(failure);
  }
  int open_count() const {
    std::lock_guard guard(m_mutex);
    return m_opens;
  }

  core::Result<void> open_accessibility_settings() override {
    std::lock_guard guard(m_mutex);
    ++m_opens;
    if (m_failure) return *m_failure;
    return core::ok();
  }

 private:
  mutable std::mutex m_mutex;
  int m_opens = 0;                       // Guarded by m_mutex.
  std::optional<core::Error> m_failure;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
