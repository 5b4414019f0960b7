#include "tests/e2e/locked_keyring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/e2e/session_bus_call.h"

namespace tarnwick::test {
namespace {

constexpr const char* secrets = "org.freedesktop.secrets";
constexpr const char* service_object = "/org/freedesktop/secrets";
constexpr const char* service_interface = "org.freedesktop.Secret.Service";
constexpr const char* default_alias = "/org/freedesktop/secrets/aliases/default";

core::Result<std::string> default_collection(GDBusConnection* bus) {
  auto reply = call_session_bus(bus, {secrets, service_object, service_interface, "ReadAlias"},
                                g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"));
  if (!reply) return reply.error();
  const gchar* path = nullptr;
  g_variant_get(reply->get(), "(&o)", &path);
  if (std::strcmp(path, "/") == 0) return core::Error("the keyring has no default collection");
  return std::string(path);
}

core::Result<void> unlock_with_password(GDBusConnection* bus, const std::string& password) {
  auto collection = default_collection(bus);
  if (!collection) return collection.error();
  // A "plain" session: the password travels unencrypted over this private test bus.
  auto opened = call_session_bus(bus, {secrets, service_object, service_interface, "OpenSession"},
                                 g_variant_new("(sv)", "plain", g_variant_new_string("")), G_VARIANT_TYPE("(vo)"));
  if (!opened) return opened.error();
  GVariant* boxed_output = nullptr;
  const gchar* session = nullptr;
  g_variant_get(opened->get(), "(v&o)", &boxed_output, &session);
  system::linux_impl::GVariantPtr output(boxed_output);
  GVariant* secret =
      g_variant_new("(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password.data(), password.size(), 1), "text/plain");
  auto unlocked =
      call_session_bus(bus,
                       {secrets, service_object, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                        "UnlockWithMasterPassword"},
                       g_variant_new("(o@(oayays))", collection->c_str(), secret), nullptr);
  static_cast<void>(
      call_session_bus(bus, {secrets, session, "org.freedesktop.Secret.Session", "Close"}, nullptr, nullptr));
  if (!unlocked) return unlocked.error();
  return core::ok();
}

}  // namespace

core::Result<std::unique_ptr<LockedKeyring>> LockedKeyring::lock() {
  if (!std::getenv("TARNWICK_TEST_KEYRING_PASSWORD"))
    return core::Error("TARNWICK_TEST_KEYRING_PASSWORD is not set: the keyring could not be unlocked again");
  auto bus = session_bus();
  if (!bus) return bus.error();
  GVariantBuilder objects;
  g_variant_builder_init(&objects, G_VARIANT_TYPE("ao"));
  g_variant_builder_add(&objects, "o", default_alias);
  auto locked = call_session_bus(bus->get(), {secrets, service_object, service_interface, "Lock"},
                                 g_variant_new("(ao)", &objects), nullptr);
  if (!locked) return locked.error();
  return std::unique_ptr<LockedKeyring>(new LockedKeyring());
}

LockedKeyring::~LockedKeyring() {
  auto bus = session_bus();
  auto unlocked = bus ? unlock_with_password(bus->get(), std::getenv("TARNWICK_TEST_KEYRING_PASSWORD"))
                      : core::Result<void>(bus.error());
  // Every later test needs the keyring: one that stays locked would fail them all for a reason of ours.
  if (!unlocked) {
    std::fprintf(stderr, "the test desktop's keyring could not be unlocked again: %s\n",
                 unlocked.error().message.c_str());
    std::abort();
  }
}

}  // namespace tarnwick::test
