#include "system/linux/process_environment.h"

#include <cstdlib>

namespace tarnwick::system::linux_impl {

std::optional<std::string> ProcessEnvironment::variable(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace tarnwick::system::linux_impl
