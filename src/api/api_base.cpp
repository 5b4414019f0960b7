#include "api/api_base.h"

#include "core/utf8.h"
#include "system/environment.h"

namespace tarnwick::api {

std::string api_base(const system::Environment& environment) {
  auto value = environment.variable("TARNWICK_API_BASE");
  if (value && core::utf8::is_valid(*value)) return std::move(*value);
  return TARNWICK_API_BASE_DEFAULT;
}

}  // namespace tarnwick::api
