#pragma once
// A scriptable environment for tests: variables set and unset by the test, any bytes allowed.
// Thread-safe.

#include <map>
#include <mutex>

#include "system/environment.h"

namespace tarnwick::system::fake {

class FakeEnvironment final : public Environment {
 public:
  std::optional<std::string> variable(const std::string& name) const override;
  std::optional<std::string> account_home() const override;

  void set(const std::string& name, std::string value);
  void unset(const std::string& name);
  void set_account_home(std::optional<std::string> home);

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_variables;  // Guarded by m_mutex.
  std::optional<std::string> m_account_home;       // Guarded by m_mutex.
};

}  // namespace tarnwick::system::fake
