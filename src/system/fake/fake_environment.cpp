#include "system/fake/fake_environment.h"

namespace tarnwick::system::fake {

std::optional<std::string> FakeEnvironment::variable(const std::string& name) const {
  std::lock_guard lock(m_mutex);
  const auto found = m_variables.find(name);
  if (found == m_variables.end()) return std::nullopt;
  return found->second;
}

void FakeEnvironment::set(const std::string& name, std::string value) {
  std::lock_guard lock(m_mutex);
  m_variables[name] = std::move(value);
}

void FakeEnvironment::unset(const std::string& name) {
  std::lock_guard lock(m_mutex);
  m_variables.erase(name);
}

std::optional<std::string> FakeEnvironment::account_home() const {
  std::lock_guard lock(m_mutex);
  return m_account_home;
}

void FakeEnvironment::set_account_home(std::optional<std::string> home) {
  std::lock_guard lock(m_mutex);
  m_account_home = std::move(home);
}

}  // namespace tarnwick::system::fake
