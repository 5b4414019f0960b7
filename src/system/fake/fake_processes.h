#pragma once
// Processes for tests: a scripted own launch and executable; starts are recorded instead of made, and
// `fail_with(text)` makes the following starts fail with that text. Thread-safe.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "system/processes.h"

namespace tarnwick::system::fake {

class FakeProcesses final : public Processes {
 public:
  ProcessLaunch own_launch() const override;
  std::string own_executable() const override;
  core::Result<void> start_detached(const DetachedStart& start) override;

  void set_own_launch(ProcessLaunch launch, std::string executable);
  void fail_with(std::optional<std::string> message);
  std::vector<DetachedStart> started() const;

 private:
  mutable std::mutex m_mutex;
  ProcessLaunch m_launch;                // Guarded by m_mutex.
  std::string m_executable;              // Guarded by m_mutex.
  std::optional<std::string> m_failure;  // Guarded by m_mutex.
  std::vector<DetachedStart> m_started;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
