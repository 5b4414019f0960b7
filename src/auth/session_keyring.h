#pragma once
// The keyring record of the signed-in session: one item (service "com.tarnwick.desktop", account
// "session") whose secret is the StoredSession JSON. Synchronous keyring calls on the caller's thread.
// `store_session` reports nothing (the in-memory session stays authoritative); `clear_stored_session`
// answers the keyring's error text, which its callers may ignore.

#include <string>
#include <string_view>

#include "auth/auth_session.h"
#include "core/result.h"

namespace tarnwick::system {
class SecretStore;
}

namespace tarnwick::auth {

class SessionSlot;

inline constexpr std::string_view keyring_service = "com.tarnwick.desktop";
inline constexpr std::string_view keyring_account = "session";

// The entry of the stored session. Opening it touches nothing in the keyring.
class SessionKeychainEntry {
 public:
  explicit SessionKeychainEntry(system::SecretStore& store) : m_store(store) {}

  core::Result<std::optional<std::string>> password() const;
  core::Result<void> set_password(const std::string& text) const;
  core::Result<void> delete_item() const;

 private:
  system::SecretStore& m_store;
};

core::Result<SessionKeychainEntry> session_keychain_entry(system::SecretStore& store);

// {"refresh_token":…,"profile":…,"workspace":…}, compact.
std::string write_stored_session(const StoredSession& stored);
core::Result<StoredSession> read_stored_session(std::string_view text);

// Writes the session's record. A session without a profile or a refresh token is not written and no
// keyring call is made; that case answers success. Other callers than the sign-in drop the answer.
core::Result<void> write_session_record(system::SecretStore& store, const AuthSession& session);
void store_session(system::SecretStore& store, const AuthSession& session);
core::Result<void> clear_stored_session(system::SecretStore& store);

// Run once at start: fills `current_session` from a readable record (without ID token or expiry),
// deletes a record that can't be read, and leaves everything alone when the keyring is unavailable or
// holds nothing.
void load_stored_session(system::SecretStore& store, SessionSlot& current_session);

}  // namespace tarnwick::auth

namespace tarnwick::core {
template <>
struct JsonReader<auth::StoredSession> {
  static Result<auth::StoredSession> read(const json::Value& value);
};
}  // namespace tarnwick::core
