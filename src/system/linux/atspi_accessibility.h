#pragma once
// Accessibility through AT-SPI, answered by the accessibility helper: a small process of ours
// (tarnwick-accessibility-helper, beside the program's executable) that alone talks to libatspi, so
// that no toolkit code of this process runs on a thread of ours when others read our windows, and a
// failing accessibility library cannot end the program. One helper serves one run at a time over a
// socket; a helper that dies or hangs past a request's deadline is killed, the rest of that run reads
// as absent, and the next run starts a new one. No bus is an Unavailable error from `run`.
// The desktop-wide switch is a plain D-Bus property and needs no helper. Thread-safe.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "system/accessibility.h"

namespace tarnwick::system::linux_impl {

class AccessibilityHelperProcess;

class AtspiAccessibility final : public Accessibility {
 public:
  // The helper beside the running executable.
  AtspiAccessibility();
  explicit AtspiAccessibility(std::filesystem::path helper_executable);
  ~AtspiAccessibility() override;
  AtspiAccessibility(const AtspiAccessibility&) = delete;
  AtspiAccessibility& operator=(const AtspiAccessibility&) = delete;

  core::Result<void> run(const std::function<void(AccessibilitySession&)>& work) override;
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
};

// Where the helper lies for a program at `executable`.
std::filesystem::path helper_beside(const std::filesystem::path& executable);

}  // namespace tarnwick::system::linux_impl
