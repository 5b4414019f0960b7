#pragma once
// The process environment as the program reads it: variables by name, as raw bytes (callers decide
// whether a value must be valid UTF-8). Thread-safe; reading never fails, an unset variable is absent.

#include <optional>
#include <string>

#include "core/utf8.h"

namespace tarnwick::system {

class Environment {
 public:
  virtual ~Environment() = default;

  // The value of `name` at this moment, or nothing when it is unset. Never cached.
  virtual std::optional<std::string> variable(const std::string& name) const = 0;
  // The current user's home folder as the password database gives it, or nothing.
  virtual std::optional<std::string> account_home() const { return std::nullopt; }
};

// The value of `name` when it is set and valid UTF-8; an unset or undecodable variable is absent.
inline std::optional<std::string> utf8_variable(const Environment& environment, const std::string& name) {
  auto value = environment.variable(name);
  if (value && !core::utf8::is_valid(*value)) value.reset();
  return value;
}

}  // namespace tarnwick::system
