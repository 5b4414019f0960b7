#include "system/linux/libsecret_store.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "system/linux/glib_handles.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::system::linux_impl {
namespace {

// Needs the test desktop's unlocked keyring (scripts/with-test-env).
class Libsecret : public ::testing::Test {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(::tarnwick::test::has_session_bus(), "a session bus");
    ASSERT_TRUE(store->remove(service, "a"));
    ASSERT_TRUE(store->remove(service, "b"));
  }

  const std::string service = "com.tarnwick.desktop.test";
  std::unique_ptr<LibsecretStore> store = LibsecretStore::create();
};

TEST_F(Libsecret, WritesReadsReplacesAndRemovesByServiceAndAccount) {
  EXPECT_EQ(store->read(service, "a").value(), std::nullopt);

  const std::string secret = R"({"refresh_token":"r 1","profile":{"uid":"ü"}})";
  ASSERT_TRUE(store->write(service, "a", "label", secret));
  ASSERT_TRUE(store->write(service, "b", "label", "other"));
  EXPECT_EQ(store->read(service, "a").value(), secret);

  ASSERT_TRUE(store->write(service, "a", "label", "replaced"));
  EXPECT_EQ(store->read(service, "a").value(), "replaced");
  EXPECT_EQ(store->read(service, "b").value(), "other");

  ASSERT_TRUE(store->remove(service, "a"));
  EXPECT_EQ(store->read(service, "a").value(), std::nullopt);
  EXPECT_TRUE(store->remove(service, "a"));  // absent is success
  EXPECT_EQ(store->read(service, "b").value(), "other");
}

// A locked keyring must be refused at once: libsecret would otherwise ask to unlock it and wait for the
// user. Locking can't be undone without a prompt, so the test runs itself again on a private session
// bus with a keyring of its own.
TEST(LockedLibsecret, RefusesALockedKeyringWithoutWaitingForAPrompt) {
  if (!std::getenv("TARNWICK_PRIVATE_KEYRING")) {
    test::TempFolder data;
    const std::string command =
        "timeout 60 dbus-run-session -- sh -c 'export XDG_DATA_HOME=" + data.path().string() +
        "; eval \"$(printf locked-test | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)\" "
        ">/dev/null; TARNWICK_PRIVATE_KEYRING=1 exec " +
        std::filesystem::read_symlink("/proc/self/exe").string() + " --gtest_filter=LockedLibsecret.*' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return;
  }

  auto store = LibsecretStore::create();
  ASSERT_TRUE(store->write("com.tarnwick.desktop.test", "a", "label", "secret"));
  ASSERT_EQ(std::system("gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
                        "--method org.freedesktop.Secret.Service.Lock \"['/org/freedesktop/secrets/aliases/default']\" "
                        ">/dev/null"),
            0);

  // On a thread, so that a call waiting for a prompt fails the test instead of hanging it.
  // Refused as locked, not after the time-out: a call that waited for the prompt would end in that.
  auto calls = std::async(std::launch::async, [&store] {
    std::vector<core::Error> errors;
    if (auto read = store->read("com.tarnwick.desktop.test", "a"); !read) errors.push_back(read.error());
    if (auto write = store->write("com.tarnwick.desktop.test", "a", "label", "other"); !write)
      errors.push_back(write.error());
    if (auto removed = store->remove("com.tarnwick.desktop.test", "a"); !removed) errors.push_back(removed.error());
    return errors;
  });
  if (calls.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "a keyring call waited for an unlock prompt";
    std::_Exit(1);
  }
  const auto errors = calls.get();
  ASSERT_EQ(errors.size(), 3u);
  for (const auto& error : errors) {
    EXPECT_EQ(error.message, "the keyring is locked");
    EXPECT_EQ(error.code, core::ErrorCode::Unavailable);
  }
}

// The one collection written is the one read and cleared: an item of the same name in another
// collection (here the in-memory "session" one) is neither answered nor deleted.
TEST_F(Libsecret, LooksUpAndRemovesOnlyInTheDefaultCollection) {
  const SecretSchema other_schema = {"com.tarnwick.desktop.Secret",
                                     SECRET_SCHEMA_DONT_MATCH_NAME,
                                     {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                     0,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr};
  GError* error = nullptr;
  ASSERT_TRUE(secret_password_store_sync(&other_schema, SECRET_COLLECTION_SESSION, "elsewhere", "from the session",
                                         nullptr, &error, "service", service.c_str(), "account", "a", nullptr))
      << (error ? error->message : "");
  EXPECT_EQ(store->read(service, "a").value(), std::nullopt);

  ASSERT_TRUE(store->write(service, "a", "label", "from the default"));
  EXPECT_EQ(store->read(service, "a").value(), "from the default");
  ASSERT_TRUE(store->remove(service, "a"));
  EXPECT_EQ(store->read(service, "a").value(), std::nullopt);

  gchar* left =
      secret_password_lookup_sync(&other_schema, nullptr, &error, "service", service.c_str(), "account", "a", nullptr);
  EXPECT_STREQ(left, "from the session");
  secret_password_free(left);
  (void)secret_password_clear_sync(&other_schema, nullptr, nullptr, "service", service.c_str(), "account", "a",
                                   nullptr);
}

// A Secret Service that never answers: every operation ends at its own time-out instead of D-Bus's
// 25 seconds per call. The test owns the service's bus name on a private bus and drops every call.
TEST(SilentLibsecret, EveryOperationEndsAtItsTimeOut) {
  if (!std::getenv("TARNWICK_SILENT_KEYRING")) {
    const std::string command = "timeout 120 dbus-run-session -- env TARNWICK_SILENT_KEYRING=1 " +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter=SilentLibsecret.* >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return;
  }

  GError* error = nullptr;
  GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  ASSERT_TRUE(address);
  auto silent = adopt_gobject(g_dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error));
  ASSERT_TRUE(silent) << (error ? error->message : "");
  GVariantPtr owned(g_dbus_connection_call_sync(
      silent.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.secrets", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error));
  ASSERT_TRUE(owned) << (error ? error->message : "");
  g_dbus_connection_add_filter(
      silent.get(),
      [](GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) -> GDBusMessage* {
        if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
          g_object_unref(message);
          return nullptr;
        }
        return message;
      },
      nullptr, nullptr);

  auto store = LibsecretStore::create(std::chrono::milliseconds(500));
  for (const char* operation : {"read", "write", "remove"}) {
    SCOPED_TRACE(operation);
    const auto started = std::chrono::steady_clock::now();
    core::Result<void> outcome = core::ok();
    if (operation == std::string("read")) {
      auto read = store->read("com.tarnwick.desktop.test", "a");
      if (!read) outcome = read.error();
    } else if (operation == std::string("write")) {
      outcome = store->write("com.tarnwick.desktop.test", "a", "label", "secret");
    } else {
      outcome = store->remove("com.tarnwick.desktop.test", "a");
    }
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().code, core::ErrorCode::Timeout) << outcome.error().message;
    // Far below the 25 seconds that one unanswered D-Bus call waits by default.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  }
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
