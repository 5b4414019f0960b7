#include "system/linux/libsecret_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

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
        ">/dev/null; TARNWICK_PRIVATE_KEYRING=1 exec " + std::filesystem::read_symlink("/proc/self/exe").string() +
        " --gtest_filter=LockedLibsecret.*' >/dev/null 2>&1";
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
  auto calls = std::async(std::launch::async, [&store] {
    return !store->read("com.tarnwick.desktop.test", "a") &&
           !store->write("com.tarnwick.desktop.test", "a", "label", "other") &&
           !store->remove("com.tarnwick.desktop.test", "a");
  });
  if (calls.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "a keyring call waited for an unlock prompt";
    std::_Exit(1);
  }
  EXPECT_TRUE(calls.get());
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
