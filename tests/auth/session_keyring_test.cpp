#include "auth/session_keyring.h"

#include <gtest/gtest.h>

#include "auth/session_slot.h"
#include "system/fake/fake_secret_store.h"

namespace tarnwick::auth {
namespace {

const std::string service(keyring_service);
const std::string account(keyring_account);

enum class Expect { Loaded, Deleted, Kept };

TEST(SessionKeyring, LoadsKeepsOrDeletesTheStoredRecord) {
  struct Case {
    const char* name;
    std::string text;
    Expect expect;
  };
  const Case cases[] = {
      {"uid only", R"({"refresh_token":"r","profile":{"uid":"u"}})", Expect::Loaded},
      {"workspace null", R"({"refresh_token":"r","profile":{"uid":"u"},"workspace":null})", Expect::Loaded},
      {"unknown key", R"({"refresh_token":"r","profile":{"uid":"u"},"theme":[1,2]})", Expect::Loaded},
      {"keys in any order", R"({"workspace":null,"profile":{"uid":"u"},"refresh_token":"r"})", Expect::Loaded},
      {"array form", R"(["r",{"uid":"u"},null])", Expect::Loaded},
      {"white space around", " \t\r\n{\"refresh_token\":\"r\",\"profile\":{\"uid\":\"u\"}}\n", Expect::Loaded},
      {"profile null", R"({"refresh_token":"r","profile":null})", Expect::Deleted},
      {"profile missing", R"({"refresh_token":"r"})", Expect::Deleted},
      {"no refresh token", R"({"profile":{"uid":"u"}})", Expect::Deleted},
      {"profile without uid", R"({"refresh_token":"r","profile":{"email":"e"}})", Expect::Deleted},
      {"repeated key", R"({"refresh_token":"r","refresh_token":"s","profile":{"uid":"u"}})", Expect::Deleted},
      {"repeated inner key", R"({"refresh_token":"r","profile":{"uid":"u","uid":"v"}})", Expect::Deleted},
      {"wrong type", R"({"refresh_token":5,"profile":{"uid":"u"}})", Expect::Deleted},
      {"text after the value", R"({"refresh_token":"r","profile":{"uid":"u"}} x)", Expect::Deleted},
      {"only white space", " \n\t ", Expect::Deleted},
      {"not JSON", "refresh_token=r", Expect::Deleted},
      {"empty", "", Expect::Kept},
      {"not UTF-8", "{\"refresh_token\":\"\xff\",\"profile\":{\"uid\":\"u\"}}", Expect::Kept},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    system::fake::FakeSecretStore store;
    store.set_raw(service, account, test.text);
    SessionSlot slot;
    load_stored_session(store, slot);

    EXPECT_EQ(slot.signed_in(), test.expect == Expect::Loaded);
    EXPECT_EQ(store.stored(service, account).has_value(), test.expect != Expect::Deleted);
  }
}

TEST(SessionKeyring, LoadedSessionHasStoredFieldsAndNoIdToken) {
  system::fake::FakeSecretStore store;
  store.set_raw(service, account,
                R"({"refresh_token":"r1","profile":{"uid":"u","email":"e@x","displayName":null},)"
                R"("workspace":{"id":"w","name":"Team"}})");
  SessionSlot slot;
  load_stored_session(store, slot);

  const auto session = slot.copy();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->refresh_token, "r1");
  EXPECT_EQ(session->profile, (Profile{"u", "e@x", std::nullopt, std::nullopt}));
  EXPECT_EQ(session->workspace, (Workspace{"w", "Team"}));
  EXPECT_FALSE(session->id_token);
  EXPECT_FALSE(session->expires_at);
}

TEST(SessionKeyring, UnavailableOrEmptyKeyringStartsSignedOutAndDeletesNothing) {
  system::fake::FakeSecretStore empty;
  SessionSlot slot;
  load_stored_session(empty, slot);
  EXPECT_FALSE(slot.signed_in());
  EXPECT_EQ(empty.call_count(), 1);  // the read only

  system::fake::FakeSecretStore locked;
  locked.set_raw(service, account, "garbage");
  locked.lock();
  load_stored_session(locked, slot);
  EXPECT_FALSE(slot.signed_in());
  EXPECT_EQ(locked.stored(service, account), "garbage");
}

TEST(SessionKeyring, StoresCompactRecordWithEveryKey) {
  system::fake::FakeSecretStore store;
  AuthSession session;
  session.profile = Profile{"u", std::nullopt, std::nullopt, std::nullopt};
  session.refresh_token = "r\"1";
  session.id_token = "id";
  store_session(store, session);
  EXPECT_EQ(store.stored(service, account),
            R"({"refresh_token":"r\"1","profile":{"uid":"u","email":null,"displayName":null,"photoUrl":null},)"
            R"("workspace":null})");
}

TEST(SessionKeyring, SessionWithoutProfileOrRefreshTokenMakesNoKeyringCall) {
  system::fake::FakeSecretStore store;
  AuthSession no_refresh_token;
  no_refresh_token.profile = Profile{"u", {}, {}, {}};
  AuthSession no_profile;
  no_profile.refresh_token = "r";
  store_session(store, no_refresh_token);
  store_session(store, no_profile);
  EXPECT_EQ(store.call_count(), 0);
}

TEST(SessionKeyring, ClearAnswersSuccessWithoutItemAndTheKeyringsErrorOtherwise) {
  system::fake::FakeSecretStore store;
  EXPECT_TRUE(clear_stored_session(store));
  store.fail_next_remove("keyring delete failed: denied");
  const auto failed = clear_stored_session(store);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "keyring delete failed: denied");
}

TEST(ProfileJson, WritesAllKeysAndReadsBothForms) {
  std::string out = "x";
  write_profile(Profile{"u", std::nullopt, std::nullopt, std::nullopt}, out);
  EXPECT_EQ(out, R"(x{"uid":"u","email":null,"displayName":null,"photoUrl":null})");
  std::string workspace;
  write_workspace(std::nullopt, workspace);
  write_workspace(Workspace{"w", "N"}, workspace);
  EXPECT_EQ(workspace, R"(null{"id":"w","name":"N"})");

  EXPECT_FALSE(read_profile("null"));
  EXPECT_EQ(read_optional_profile("null").value(), std::nullopt);
  const auto missing_uid = read_profile(R"({"email":"e"})");
  ASSERT_FALSE(missing_uid);
  EXPECT_NE(missing_uid.error().message.find("struct Profile"), std::string::npos);
  const auto bad_workspace = read_workspace(R"({"id":"w","name":7})");
  ASSERT_FALSE(bad_workspace);
  EXPECT_NE(bad_workspace.error().message.find("struct Workspace"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick::auth
