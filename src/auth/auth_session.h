#pragma once
// The signed-in session in memory, and the long-lived part of it that the keyring keeps across
// launches. Plain values; the slot that holds the current session is `SessionSlot`.

#include <optional>
#include <string>

#include "auth/profile.h"
#include "core/clock.h"

namespace tarnwick::auth {

struct AuthSession {
  std::optional<Profile> profile;
  std::optional<Workspace> workspace;
  std::optional<std::string> refresh_token;
  std::optional<std::string> id_token;  // the bearer token of back-end requests
  // When the ID token expires, on the clock that keeps counting while the computer sleeps.
  std::optional<core::BootInstant> expires_at;
};

// The keyring record.
struct StoredSession {
  std::string refresh_token;
  Profile profile;
  std::optional<Workspace> workspace;

  bool operator==(const StoredSession&) const = default;
};

}  // namespace tarnwick::auth
