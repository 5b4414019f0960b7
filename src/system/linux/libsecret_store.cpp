#include "system/linux/libsecret_store.h"

#include <libsecret/secret.h>

#include <memory>

#include "core/c_handle.h"
#include "system/linux/glib_handles.h"

namespace tarnwick::system::linux_impl {
namespace {

// libsecret's passwords may live in non-pageable memory and need their own free function.
using SecretPasswordPtr = core::CHandle<gchar, secret_password_free>;

const SecretSchema* schema() {
  static const SecretSchema value = {
      "com.tarnwick.desktop.Secret",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &value;
}

core::Error keyring_error(const char* operation, const GErrorPtr& error) {
  std::string text = std::string("keyring ") + operation + " failed";
  if (error && error->message) text += std::string(": ") + error->message;
  return core::Error(std::move(text), core::ErrorCode::Unavailable);
}

// Reading, writing or deleting an item of a locked collection makes libsecret ask for an unlock
// prompt and wait for it. So ask first whether the default collection can be used without one.
core::Result<void> require_unlocked_default_collection() {
  GError* raw_error = nullptr;
  auto service = adopt_gobject(secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!service) return keyring_error("connection", error);

  raw_error = nullptr;
  auto collection = adopt_gobject(secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                                  SECRET_COLLECTION_NONE, nullptr, &raw_error));
  error.reset(raw_error);
  if (error) return keyring_error("lookup of the default collection", error);
  if (!collection) return core::Error("the keyring has no default collection", core::ErrorCode::Unavailable);
  // Asked of the service each time: the proxy's cached properties go stale once the sync call that
  // made it returns (their change signals go to a context nobody runs), so they would miss a lock.
  raw_error = nullptr;
  GVariantPtr reply(g_dbus_proxy_call_sync(G_DBUS_PROXY(collection.get()), "org.freedesktop.DBus.Properties.Get",
                                           g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"),
                                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw_error));
  error.reset(raw_error);
  if (!reply) return keyring_error("lock-state query", error);
  GVariant* boxed = nullptr;
  g_variant_get(reply.get(), "(v)", &boxed);
  GVariantPtr locked(boxed);
  if (!g_variant_is_of_type(locked.get(), G_VARIANT_TYPE_BOOLEAN) || g_variant_get_boolean(locked.get()))
    return core::Error("the keyring is locked", core::ErrorCode::Unavailable);
  return core::ok();
}

}  // namespace

std::unique_ptr<LibsecretStore> LibsecretStore::create() { return std::unique_ptr<LibsecretStore>(new LibsecretStore()); }

core::Result<std::optional<std::string>> LibsecretStore::read(const std::string& service, const std::string& account) {
  // Asked first: a lookup that finds its item locked asks the keyring to unlock it, and the sync call
  // then waits for the user to answer the prompt.
  if (auto usable = require_unlocked_default_collection(); !usable) return usable.error();
  GError* raw_error = nullptr;
  SecretPasswordPtr password(secret_password_lookup_sync(schema(), nullptr, &raw_error, "service", service.c_str(),
                                                         "account", account.c_str(), nullptr));
  GErrorPtr error(raw_error);
  if (error) return keyring_error("read", error);
  if (password) return std::optional<std::string>(std::string(password.get()));
  return std::optional<std::string>();
}

core::Result<void> LibsecretStore::write(const std::string& service, const std::string& account,
                                         const std::string& label, const std::string& secret) {
  if (auto usable = require_unlocked_default_collection(); !usable) return usable.error();
  GError* raw_error = nullptr;
  const gboolean stored =
      secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                 &raw_error, "service", service.c_str(), "account", account.c_str(), nullptr);
  GErrorPtr error(raw_error);
  if (!stored) return keyring_error("write", error);
  return core::ok();
}

core::Result<void> LibsecretStore::remove(const std::string& service, const std::string& account) {
  // An item in a locked collection can't be deleted and wouldn't be reported as found.
  if (auto usable = require_unlocked_default_collection(); !usable) return usable.error();
  GError* raw_error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &raw_error, "service", service.c_str(), "account", account.c_str(),
                             nullptr);
  GErrorPtr error(raw_error);
  if (error) return keyring_error("delete", error);
  return core::ok();  // FALSE without an error only means there was no such item
}

}  // namespace tarnwick::system::linux_impl
