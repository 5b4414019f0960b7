#include "system/fake/fake_processes.h"

namespace tarnwick::system::fake {

ProcessLaunch FakeProcesses::own_launch() const {
  std::lock_guard guard(m_mutex);
  return m_launch;
}

std::string FakeProcesses::own_executable() const {
  std::lock_guard guard(m_mutex);
  return m_executable;
}

core::Result<void> FakeProcesses::start_detached(const DetachedStart& start) {
  std::lock_guard guard(m_mutex);
  if (m_failure) return core::Error(*m_failure);
  m_started.push_back(start);
  return core::ok();
}

void FakeProcesses::set_own_launch(ProcessLaunch launch, std::string executable) {
  std::lock_guard guard(m_mutex);
  m_launch = std::move(launch);
  m_executable = std::move(executable);
}

void FakeProcesses::fail_with(std::optional<std::string> message) {
  std::lock_guard guard(m_mutex);
  m_failure = std::move(message);
}

std::vector<DetachedStart> FakeProcesses::started() const {
  std::lock_guard guard(m_mutex);
  return m_started;
}

}  // namespace tarnwick::system::fake
