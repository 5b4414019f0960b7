#pragma once
// Hands out an identity token that stays valid for more than two minutes, refreshing it at the identity
// service when needed. Runs on the caller's thread (upload tasks, the save flow), any number at once;
// the session lock is never held across the request. Never says why no token came: every failure
// answers nothing and changes nothing. An internal fault (no HTTP client) panics.

#include <chrono>
#include <optional>
#include <string>

namespace tarnwick::auth {

class Account;

inline constexpr auto refresh_margin = std::chrono::seconds(120);
inline constexpr auto identity_timeout = std::chrono::seconds(30);

std::optional<std::string> valid_id_token(Account& account);

}  // namespace tarnwick::auth
