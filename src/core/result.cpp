#include "core/result.h"

#include <cstring>

namespace tarnwick::core {

Error Error::from_errno(std::string_view what, int error_number) {
  return Error(std::string(what) + ": " + std::strerror(error_number));
}

}  // namespace tarnwick::core
