#include "auth/addresses.h"

#include <utility>

#include "core/text.h"
#include "system/environment.h"

namespace tarnwick::auth {

std::string web_base(const system::Environment& environment) {
  return system::utf8_variable(environment, "TARNWICK_WEB_BASE").value_or(TARNWICK_WEB_BASE_DEFAULT);
}

namespace {

std::string identity_host_base(const system::Environment& environment, const char* own_variable, const char* built_in) {
  if (auto own = system::utf8_variable(environment, own_variable)) return std::move(*own);
  return system::utf8_variable(environment, "TARNWICK_IDENTITY_BASE").value_or(built_in);
}

}  // namespace

std::string identity_sign_in_base(const system::Environment& environment) {
  return identity_host_base(environment, "TARNWICK_IDENTITY_SIGN_IN_BASE", TARNWICK_IDENTITY_SIGN_IN_BASE_DEFAULT);
}

std::string identity_token_base(const system::Environment& environment) {
  return identity_host_base(environment, "TARNWICK_IDENTITY_TOKEN_BASE", TARNWICK_IDENTITY_TOKEN_BASE_DEFAULT);
}

std::string identity_api_key() { return TARNWICK_IDENTITY_API_KEY; }

std::string percent_encode(std::string_view text) { return core::text::percent_encode(text, "-._~"); }

std::string form_encode(std::string_view text) {
  return core::text::percent_encode(text, "*-._", core::text::SpaceAsPlus::Yes);
}

}  // namespace tarnwick::auth
