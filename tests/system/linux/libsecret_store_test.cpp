#include "system/linux/libsecret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarnwick::system::linux_impl {
namespace {

// Needs the test desktop's unlocked keyring (scripts/with-test-env).
class Libsecret : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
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

}  // namespace
}  // namespace tarnwick::system::linux_impl
