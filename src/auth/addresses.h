#pragma once
// Where the account client's requests go: the product's web application and the hosted identity
// service's two hosts (custom-token sign-in, token refresh), each a built-in address that an
// environment variable can replace, plus the identity service's API key and the encoder of query
// values. Read the environment on every call; any thread.

#include <string>
#include <string_view>

namespace tarnwick::system {
class Environment;
}

namespace tarnwick::auth {

// `TARNWICK_WEB_BASE` when it is set and valid UTF-8 (used unchanged, even empty), else the built-in
// https origin without a trailing "/".
std::string web_base(const system::Environment& environment);
// The identity service's host for "/v1/accounts:signInWithCustomToken": `TARNWICK_IDENTITY_SIGN_IN_BASE`
// likewise, else `TARNWICK_IDENTITY_BASE` (one base for both hosts, as the development back end
// serves them), else the built-in address.
std::string identity_sign_in_base(const system::Environment& environment);
// The same for the secure-token host of "/v1/token", with `TARNWICK_IDENTITY_TOKEN_BASE`.
std::string identity_token_base(const system::Environment& environment);
// The identity service's web API key, sent as the query member "key".
std::string identity_api_key();

// Keeps A-Z a-z 0-9 - . _ ~ and writes every other byte as "%XX" (upper-case hexadecimal).
std::string percent_encode(std::string_view text);
// A value as the application/x-www-form-urlencoded serializer writes it: keeps A-Z a-z 0-9 * - . _,
// writes a space as "+" and every other byte as "%XX".
std::string form_encode(std::string_view text);

}  // namespace tarnwick::auth
