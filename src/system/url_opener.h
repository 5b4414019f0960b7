#pragma once
// Opens an address in the user's default application (the browser, for web addresses). The opener is
// started detached and not waited for; only a failure to start it is reported. Thread-safe. Which
// addresses may be opened at all is the caller's decision.

#include <string>

#include "core/result.h"

namespace tarnwick::system {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  virtual core::Result<void> open(const std::string& address) = 0;
};

}  // namespace tarnwick::system
