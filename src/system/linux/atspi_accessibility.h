#pragma once
// Accessibility through AT-SPI, answered by the accessibility helper: the program's own executable
// started in its helper mode, a process of its own that alone talks to libatspi, so that no toolkit
// code of this process runs on a thread of ours when others read our windows, and a failing
// accessibility library cannot end the program. Being the running executable, the helper is always
// this very build, also after an update has replaced the file. One helper serves one run at a time
// over a socket; a helper that dies or hangs past a request's deadline is killed, the rest of that run
// reads as absent, and the next run starts a new one. No bus, or a helper of another build, is an
// Unavailable error from `run`. The desktop-wide switch is a plain D-Bus property and needs no helper.
// Thread-safe.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "core/thread.h"
#include "system/accessibility.h"

namespace tarnwick::system::linux_impl {

class AccessibilityHelperProcess;

class AtspiAccessibility final : public Accessibility {
 public:
  // The running executable as the helper.
  AtspiAccessibility();
  // Another executable with a helper mode (the build tree's helper, for tests and tools).
  explicit AtspiAccessibility(std::filesystem::path helper_executable);
  ~AtspiAccessibility() override;
  AtspiAccessibility(const AtspiAccessibility&) = delete;
  AtspiAccessibility& operator=(const AtspiAccessibility&) = delete;

  core::Result<void> run(const std::function<void(AccessibilitySession&)>& work) override;
  // Has the helper started and asked to connect on a thread of this object's, without waiting.
  void prepare() override;
  core::Result<bool> toolkit_accessibility_enabled() override;
  core::Result<void> set_toolkit_accessibility_enabled(bool enabled) override;

  // The running helper's process id, none before the first run or after it was dropped (for tests).
  std::optional<pid_t> helper_process_id() const;

 private:
  const std::filesystem::path m_helper_executable;
  mutable std::mutex m_mutex;  // serialises runs; guards m_helper
  std::unique_ptr<AccessibilityHelperProcess> m_helper;
  std::uint64_t m_runs = 0;     // guarded by m_mutex; tells one run's elements from another's
  bool m_helper_ready = false;  // guarded by m_mutex; m_helper answered a Begin with Ready
  bool m_begin_sent = false;    // guarded by m_mutex; m_helper was sent a Begin whose answer is unread

  // A helper ends with the thread that started it, so `prepare`'s helper is started on a thread that
  // lives as long as this object, never on the caller's (a task's thread ends with its task).
  void serve_preparations();
  void start_prepared_helper();
  void wait_for_preparation();
  std::mutex m_preparation_mutex;
  std::condition_variable m_preparation_wake;
  std::condition_variable m_preparation_done;
  bool m_preparation_asked = false;  // guarded by m_preparation_mutex
  bool m_preparing = false;          // guarded by m_preparation_mutex
  bool m_stopping = false;           // guarded by m_preparation_mutex
  core::Thread m_preparer;           // started by the first `prepare`; joined by the destructor
};

}  // namespace tarnwick::system::linux_impl
