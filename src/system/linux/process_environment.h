#pragma once
// The real process environment, read with getenv on every call. Thread-safe as long as nobody changes
// the environment while other threads run, which the program never does.

#include "system/environment.h"

namespace tarnwick::system::linux_impl {

class ProcessEnvironment final : public Environment {
 public:
  std::optional<std::string> variable(const std::string& name) const override;
  std::optional<std::string> account_home() const override;
};

}  // namespace tarnwick::system::linux_impl
