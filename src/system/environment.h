#pragma once
// The process environment as the program reads it: variables by name, as raw bytes (callers decide
// whether a value must be valid UTF-8). Thread-safe; reading never fails, an unset variable is absent.

#include <optional>
#include <string>

namespace tarnwick::system {

class Environment {
 public:
  virtual ~Environment() = default;

  // The value of `name` at this moment, or nothing when it is unset. Never cached.
  virtual std::optional<std::string> variable(const std::string& name) const = 0;
};

}  // namespace tarnwick::system
