#include "auth/session_keyring.h"

#include "auth/session_slot.h"
#include "core/utf8.h"
#include "system/secret_store.h"

namespace tarnwick::core {

Result<auth::StoredSession> JsonReader<auth::StoredSession>::read(const json::Value& value) {
  RecordReader record(value, "StoredSession", {"refresh_token", "profile", "workspace"});
  auth::StoredSession stored;
  stored.refresh_token = record.field<std::string>("refresh_token");
  stored.profile = record.field<auth::Profile>("profile");
  stored.workspace = record.field<std::optional<auth::Workspace>>("workspace");
  return record.finish(std::move(stored));
}

}  // namespace tarnwick::core

namespace tarnwick::auth {
namespace {
const std::string service_name(keyring_service);
const std::string account_name(keyring_account);
const std::string item_label = "Tarnwick Desktop session";
}  // namespace

core::Result<std::optional<std::string>> SessionKeychainEntry::password() const {
  return m_store.read(service_name, account_name);
}

core::Result<void> SessionKeychainEntry::set_password(const std::string& text) const {
  return m_store.write(service_name, account_name, item_label, text);
}

core::Result<void> SessionKeychainEntry::delete_item() const { return m_store.remove(service_name, account_name); }

core::Result<SessionKeychainEntry> session_keychain_entry(system::SecretStore& store) {
  return SessionKeychainEntry(store);
}

std::string write_stored_session(const StoredSession& stored) {
  core::json::Value value = core::json::Value::object();
  value["refresh_token"] = stored.refresh_token;
  value["profile"] = profile_json(stored.profile);
  value["workspace"] = workspace_json(stored.workspace);
  return core::json::write(value);
}

core::Result<StoredSession> read_stored_session(std::string_view text) { return core::read_json<StoredSession>(text); }

core::Result<void> write_session_record(system::SecretStore& store, const AuthSession& session) {
  if (!session.profile || !session.refresh_token) return core::ok();
  const std::string text = write_stored_session({*session.refresh_token, *session.profile, session.workspace});
  auto entry = session_keychain_entry(store);
  if (!entry) return entry.error();
  return entry->set_password(text);
}

void store_session(system::SecretStore& store, const AuthSession& session) {
  // The session in memory stays in use whatever the keyring does; the next launch just signs in again.
  (void)write_session_record(store, session);
}

core::Result<void> clear_stored_session(system::SecretStore& store) {
  auto entry = session_keychain_entry(store);
  if (!entry) return entry.error();
  return entry->delete_item();
}

void load_stored_session(system::SecretStore& store, SessionSlot& current_session) {
  auto entry = session_keychain_entry(store);
  if (!entry) return;
  // An unavailable keyring keeps its item: it may hold a good record that we just can't read now.
  auto password = entry->password();
  if (!password || !*password) return;
  const std::string& text = **password;
  if (text.empty() || !core::utf8::is_valid(text)) return;

  auto stored = read_stored_session(text);
  if (!stored) {
    // An unreadable record would fail the same way at every launch; the user signs in again.
    (void)clear_stored_session(store);
    return;
  }
  AuthSession session;
  session.profile = std::move(stored->profile);
  session.workspace = std::move(stored->workspace);
  session.refresh_token = std::move(stored->refresh_token);
  current_session.install(std::move(session));
}

}  // namespace tarnwick::auth
