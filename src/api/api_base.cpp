#include "api/api_base.h"

#include "system/environment.h"

namespace tarnwick::api {

std::string api_base(const system::Environment& environment) {
  return system::utf8_variable(environment, "TARNWICK_API_BASE").value_or(TARNWICK_API_BASE_DEFAULT);
}

}  // namespace tarnwick::api
