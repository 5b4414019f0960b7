#pragma once
// The answer of a command whose work is not part of the program yet: a plain error naming the command,
// so a page that calls it sees why nothing happened instead of a hang.

#include <string>
#include <string_view>

#include "core/result.h"

namespace tarnwick::commands {

inline core::Error not_available_yet(std::string_view command) {
  return core::Error(std::string(command) + " is not available yet", core::ErrorCode::Unavailable);
}

}  // namespace tarnwick::commands
