#include "auth/addresses.h"

#include "core/text.h"
#include "system/environment.h"

namespace tarnwick::auth {

std::string web_base(const system::Environment& environment) {
  return system::utf8_variable(environment, "TARNWICK_WEB_BASE").value_or(TARNWICK_WEB_BASE_DEFAULT);
}

std::string identity_base(const system::Environment& environment) {
  return system::utf8_variable(environment, "TARNWICK_IDENTITY_BASE").value_or(TARNWICK_IDENTITY_BASE_DEFAULT);
}

std::string identity_api_key() { return TARNWICK_IDENTITY_API_KEY; }

std::string percent_encode(std::string_view text) { return core::text::percent_encode(text, "-._~"); }

std::string form_encode(std::string_view text) {
  return core::text::percent_encode(text, "*-._", core::text::SpaceAsPlus::Yes);
}

}  // namespace tarnwick::auth
