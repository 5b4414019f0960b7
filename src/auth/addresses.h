#pragma once
// Where the account client's requests go: the product's web application and the hosted identity
// service, each a built-in address that an environment variable can replace, plus the identity
// service's API key and the encoder of query values. Read the environment on every call; any thread.

#include <string>
#include <string_view>

namespace tarnwick::system {
class Environment;
}

namespace tarnwick::auth {

// `TARNWICK_WEB_BASE` when it is set and valid UTF-8 (used unchanged, even empty), else the built-in
// https origin without a trailing "/".
std::string web_base(const system::Environment& environment);
// `TARNWICK_IDENTITY_BASE` likewise, else the built-in address of the identity service.
std::string identity_base(const system::Environment& environment);
// The identity service's web API key, sent as the query member "key".
std::string identity_api_key();

// Keeps A-Z a-z 0-9 - . _ ~ and writes every other byte as "%XX" (upper-case hexadecimal).
std::string percent_encode(std::string_view text);
// A value as the application/x-www-form-urlencoded serializer writes it: keeps A-Z a-z 0-9 * - . _,
// writes a space as "+" and every other byte as "%XX".
std::string form_encode(std::string_view text);

}  // namespace tarnwick::auth
