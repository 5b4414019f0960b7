#pragma once
// Scripted permissions: both granted unless a test says otherwise; a request grants accessibility
// unless scripted to fail. Thread-safe.

#include <mutex>
#include <optional>

#include "system/permission_probe.h"

namespace tarnwick::system::fake {

class FakePermissionProbe final : public PermissionProbe {
 public:
  void set_accessibility(bool granted) {
    std::lock_guard guard(m_mutex);
    m_accessibility = granted;
  }
  void set_screen_recording(bool granted) {
    std::lock_guard guard(m_mutex);
    m_screen_recording = granted;
  }
  void fail_requests(std::optional<core::Error> failure) {
    std::lock_guard guard(m_mutex);
    m_request_failure = std::move(failure);
  }
  int request_count() const {
    std::lock_guard guard(m_mutex);
    return m_requests;
  }

  bool accessibility_granted() override {
    std::lock_guard guard(m_mutex);
    return m_accessibility;
  }
  bool screen_recording_granted() override {
    std::lock_guard guard(m_mutex);
    return m_screen_recording;
  }
  core::Result<void> request_accessibility() override {
    std::lock_guard guard(m_mutex);
    ++m_requests;
    if (m_request_failure) return *m_request_failure;
    m_accessibility = true;
    return core::ok();
  }

 private:
  mutable std::mutex m_mutex;
  bool m_accessibility = true;                   // Guarded by m_mutex.
  bool m_screen_recording = true;                // Guarded by m_mutex.
  int m_requests = 0;                            // Guarded by m_mutex.
  std::optional<core::Error> m_request_failure;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
