#include "auth/browser_sign_in.h"

#include <gtest/gtest.h>

#include <regex>

#include "auth/addresses.h"
#include "core/json.h"
#include "system/linux/openssl_crypto.h"
#include "tests/auth/account_fixture.h"

namespace tarnwick::auth {
namespace {

using namespace std::chrono_literals;
using test::AccountTest;

const char* const exchange_ok = R"({"customToken":"secret-custom","profile":{"uid":"u1","email":"a@b"},)"
                                R"("workspace":{"id":"w1","name":"Team"}})";
const char* const identity_ok = R"({"idToken":"secret-id","refreshToken":"secret-refresh","expiresIn":"3600"})";

class BrowserSignIn : public AccountTest {
 protected:
  BrowserSignIn() {
    web.respond_with(200, exchange_ok);
    identity.respond_with(200, identity_ok);
  }

  // Begins a sign-in and answers the state of the page address that was opened.
  std::string begin() {
    EXPECT_TRUE(begin_browser_sign_in(account));
    return query_value(fakes.url_opener->opened().back(), "state");
  }

  static std::string query_value(const std::string& address, const std::string& name) {
    const auto at = address.find(name + "=");
    if (at == std::string::npos) return {};
    const auto start = at + name.size() + 1;
    return address.substr(start, address.find('&', start) - start);
  }

  // A failure must leave everything as it was, with no sign-in pending.
  void expect_failure(const std::string& state, const std::string& message) {
    set_stored_record("previous");
    const auto answer = complete_browser_sign_in(account, state);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, message);
    EXPECT_FALSE(account.current_session().signed_in());
    EXPECT_EQ(stored_record(), "previous");
    EXPECT_FALSE(account.pending_sign_in().has_record());
  }
};

TEST_F(BrowserSignIn, OpensTheSignInPageWithChallengeAndState) {
  fakes.environment->set("TARNWICK_WEB_BASE", "https://web.example");
  ASSERT_TRUE(begin_browser_sign_in(account));
  const auto opened = fakes.url_opener->opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(std::regex_match(
      opened[0],
      std::regex("https://web\\.example/app/desktop-auth\\?challenge=[A-Za-z0-9_-]{43}&state=[0-9a-f]{32}&app=mac")))
      << opened[0];
}

TEST_F(BrowserSignIn, SignsInAndStoresTheSession) {
  fakes.environment->set("TARNWICK_WEB_BASE", web.base_url() + "/");  // a trailing "/" is kept: "//api/..."
  const std::string state = begin();
  const std::string challenge = query_value(fakes.url_opener->opened().back(), "challenge");

  const auto profile = complete_browser_sign_in(account, state);
  ASSERT_TRUE(profile) << profile.error().message;
  EXPECT_EQ(*profile, (Profile{"u1", "a@b", std::nullopt, std::nullopt}));

  const auto exchange = web.requests().at(0);
  EXPECT_EQ(exchange.target, "//api/desktop/token");
  EXPECT_EQ(exchange.header("Content-Type"), "application/json");
  const auto body = core::json::parse_strict(exchange.body).value();
  const std::string verifier = body["codeVerifier"];
  EXPECT_TRUE(std::regex_match(verifier, std::regex("[0-9a-f]{64}")));
  EXPECT_EQ(exchange.body, R"({"codeVerifier":")" + verifier + R"(","state":")" + state + R"("})");
  system::linux_impl::OpensslCrypto crypto;
  const auto digest = crypto.sha256(verifier);
  EXPECT_EQ(challenge, crypto.base64_url_unpadded(std::string_view(reinterpret_cast<const char*>(digest.data()), 32)));

  const auto sign_in = identity.requests().at(0);
  EXPECT_EQ(sign_in.target, "/v1/accounts:signInWithCustomToken?key=" + identity_api_key());
  EXPECT_EQ(sign_in.body, R"({"returnSecureToken":true,"token":"secret-custom"})");
  EXPECT_EQ(http->requested_timeouts(), std::vector<std::chrono::milliseconds>{30s});

  const auto session = account.current_session().copy().value();
  EXPECT_EQ(session.workspace, (Workspace{"w1", "Team"}));
  EXPECT_EQ(session.id_token, "secret-id");
  EXPECT_EQ(session.refresh_token, "secret-refresh");
  EXPECT_EQ(session.expires_at, clock.boot_now() + 3600s);
  EXPECT_EQ(stored_record(),
            R"({"refresh_token":"secret-refresh","profile":{"uid":"u1","email":"a@b","displayName":null,)"
            R"("photoUrl":null},"workspace":{"id":"w1","name":"Team"}})");
}

TEST_F(BrowserSignIn, OpenerFailureIsReportedAndTheRecordStays) {
  fakes.url_opener->fail_with("could not start /usr/bin/xdg-open: No such file or directory");
  const auto begun = begin_browser_sign_in(account);
  ASSERT_FALSE(begun);
  EXPECT_EQ(begun.error().message, "could not start /usr/bin/xdg-open: No such file or directory");
  EXPECT_TRUE(account.pending_sign_in().has_record());
}

TEST_F(BrowserSignIn, PendingRecordChecks) {
  expect_failure("anything", "No sign-in is in progress. Start again from the app.");

  const std::string first = begin();
  const std::string second = begin();
  expect_failure(first, "This sign-in link doesn't match the request. Please try again.");
  expect_failure(second, "No sign-in is in progress. Start again from the app.");

  begin();
  expect_failure("", "This sign-in link doesn't match the request. Please try again.");

  begin();
  clock.advance(300s + 1ns);
  expect_failure("wrong state too", "This sign-in link expired. Please try again.");

  // Time asleep counts: a link is not fresh again after the computer wakes.
  const std::string slept = begin();
  clock.advance_suspended(301s);
  expect_failure(slept, "This sign-in link expired. Please try again.");
  EXPECT_EQ(web.request_count(), 0u);
}

TEST_F(BrowserSignIn, ExactlyThreeHundredSecondsIsStillAcceptedAndARecordIsUsedOnce) {
  const std::string state = begin();
  clock.advance(300s);
  ASSERT_TRUE(complete_browser_sign_in(account, state));
  const auto again = complete_browser_sign_in(account, state);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, "No sign-in is in progress. Start again from the app.");
}

TEST_F(BrowserSignIn, ExchangeAndIdentityFailuresAnswerTheirMessages) {
  struct Case {
    const char* name;
    int exchange_status;
    std::string exchange_body;
    int identity_status;
    std::string identity_body;
    std::string message;  // a message ending in ": " is a prefix
    // Long enough for a loaded or sanitized run to reach the body cap where the case needs it.
    std::chrono::milliseconds time_out = 2s;
  };
  const std::string huge = "{\"customToken\":\"" + std::string(17 * 1024 * 1024, 'x') + "\"}";
  const Case cases[] = {
      {"consumed", 400, R"({"error":"session_already_consumed"})", 200, identity_ok,
       "That sign-in link was already used."},
      {"expired", 410, R"({"error":"session_expired"})", 200, identity_ok,
       "That sign-in took too long. Please try again."},
      {"not found", 404, R"({"error":"session_not_found"})", 200, identity_ok,
       "Sign-in session not found. Please try again."},
      {"workspace", 403, R"({"error":"workspace_unavailable"})", 200, identity_ok,
       "You no longer have access to that workspace. Sign in again and pick another."},
      {"other letter case", 400, R"({"error":"SESSION_EXPIRED"})", 200, identity_ok,
       "Sign-in failed. Please try again."},
      {"HTML page", 502, "<html>Bad Gateway</html>", 200, identity_ok, "Sign-in failed. Please try again."},
      {"error not a string", 400, R"({"error":{"code":"session_expired"}})", 200, identity_ok,
       "Sign-in failed. Please try again."},
      {"repeated error key", 400, R"({"error":"session_expired","error":"x"})", 200, identity_ok,
       "Sign-in failed. Please try again."},
      {"redirect", 302, "", 200, identity_ok, "Sign-in failed. Please try again."},
      {"profile null, no token", 200, R"({"profile":null})", 200, identity_ok, "Unexpected sign-in response: "},
      {"not JSON", 200, "customToken=x", 200, identity_ok, "Unexpected sign-in response: "},
      {"token not a string", 200, R"({"customToken":5})", 200, identity_ok, "Unexpected sign-in response: "},
      {"trailing text", 200, R"({"customToken":"t"} {})", 200, identity_ok, "Unexpected sign-in response: "},
      {"huge body", 200, huge, 200, identity_ok, "Unexpected sign-in response: ", 60s},
      {"identity 400", 200, exchange_ok, 400, R"({"error":{"message":"INVALID_CUSTOM_TOKEN"}})",
       "Google rejected the sign-in token."},
      {"identity 599", 200, exchange_ok, 599, identity_ok, "Google rejected the sign-in token."},
      {"identity without expiresIn", 200, exchange_ok, 200, R"({"idToken":"i","refreshToken":"r"})",
       "Unexpected sign-in response: "},
      {"identity HTML", 200, exchange_ok, 200, "<html></html>", "Unexpected sign-in response: "},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    http->set_cap(test.time_out);
    web.respond_with(test.exchange_status, test.exchange_body);
    identity.respond_with(test.identity_status, test.identity_body);
    set_stored_record("previous");
    const auto answer = complete_browser_sign_in(account, begin());
    ASSERT_FALSE(answer);
    const std::string& message = answer.error().message;
    if (test.message.ends_with(": ")) {
      EXPECT_TRUE(message.starts_with(test.message)) << message;
      EXPECT_GT(message.size(), test.message.size());
    } else {
      EXPECT_EQ(message, test.message);
    }
    EXPECT_EQ(message.find("secret-"), std::string::npos) << message;
    EXPECT_LT(message.size(), 300u);
    EXPECT_FALSE(account.current_session().signed_in());
    EXPECT_EQ(stored_record(), "previous");
  }
}

TEST_F(BrowserSignIn, UnreachablePeersAnswerCouldNotReach) {
  fakes.environment->set("TARNWICK_WEB_BASE", "http://127.0.0.1:1");
  auto answer = complete_browser_sign_in(account, begin());
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().message.starts_with("Could not reach Tarnwick: ")) << answer.error().message;

  fakes.environment->set("TARNWICK_WEB_BASE", web.base_url());
  fakes.environment->set("TARNWICK_IDENTITY_BASE", "not a url");
  answer = complete_browser_sign_in(account, begin());
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().message.starts_with("Could not reach Google sign-in: ")) << answer.error().message;
}

// Bases that are not absolute http(s) addresses fail before anything is sent or opened; the one
// without a scheme names the loopback peer, so a guessed "http://" would reach it.
TEST_F(BrowserSignIn, BasesThatAreNotAbsoluteHttpAddressesFailBeforeAnythingIsSent) {
  const std::string unusable[] = {"", web.base_url().substr(7), "http://", "file:///tmp", "app/desktop-auth"};
  for (const std::string& base : unusable) {
    SCOPED_TRACE("base: " + base);
    fakes.environment->set("TARNWICK_WEB_BASE", base);
    const auto opened_before = fakes.url_opener->opened().size();
    const auto begun = begin_browser_sign_in(account);
    ASSERT_FALSE(begun);
    EXPECT_EQ(begun.error().message, "URL rejected: the web address is not an absolute http or https address");
    EXPECT_EQ(fakes.url_opener->opened().size(), opened_before);

    fakes.environment->set("TARNWICK_WEB_BASE", web.base_url());
    const std::string state = begin();
    fakes.environment->set("TARNWICK_WEB_BASE", base);
    expect_failure(state,
                   "Could not reach Tarnwick: URL rejected: the web address is not an absolute http or https "
                   "address");

    fakes.environment->set("TARNWICK_WEB_BASE", web.base_url());
    fakes.environment->set("TARNWICK_IDENTITY_BASE",
                           base == web.base_url().substr(7) ? identity.base_url().substr(7) : base);
    expect_failure(begin(),
                   "Could not reach Google sign-in: URL rejected: the identity service's address is not an "
                   "absolute http or https address");
    fakes.environment->set("TARNWICK_IDENTITY_BASE", identity.base_url());
  }
  // Checked before the exchange, which would use up the sign-in.
  EXPECT_EQ(web.request_count(), 0u);
  EXPECT_EQ(identity.request_count(), 0u);
}

// The sign-in's secrets travel over plain http only to this computer: a web address elsewhere is never
// opened, and the identity service's is refused before the exchange uses up the sign-in.
TEST_F(BrowserSignIn, PlainHttpToAnotherHostIsRefusedBeforeAnythingIsSentOrOpened) {
  fakes.environment->set("TARNWICK_WEB_BASE", "http://app.tarnwick.example");
  const auto begun = begin_browser_sign_in(account);
  ASSERT_FALSE(begun);
  EXPECT_EQ(begun.error().message, "URL rejected: the web address is plain http to a host other than this computer");
  EXPECT_TRUE(fakes.url_opener->opened().empty());

  fakes.environment->set("TARNWICK_WEB_BASE", web.base_url());
  fakes.environment->set("TARNWICK_IDENTITY_BASE", "http://identity.tarnwick.example");
  expect_failure(begin(),
                 "Could not reach Google sign-in: URL rejected: the identity service's address is plain http to a "
                 "host other than this computer");
  EXPECT_EQ(web.request_count(), 0u);
}

TEST_F(BrowserSignIn, AnExchangeThatNeverAnswersEndsAtTheTimeOut) {
  web.hold();
  web.respond([this](const httplib::Request&, httplib::Response&) { web.wait_while_held(); });
  const auto answer = complete_browser_sign_in(account, begin());
  web.release();
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().message.starts_with("Could not reach Tarnwick: ")) << answer.error().message;
}

TEST_F(BrowserSignIn, ExchangeWithoutProfileGivesAnEmptyProfile) {
  web.respond_with(200, R"({"customToken":"t"})");
  identity.respond_with(200, R"({"idToken":"i","refreshToken":"r","expiresIn":"abc"})");
  const auto profile = complete_browser_sign_in(account, begin());
  ASSERT_TRUE(profile) << profile.error().message;
  EXPECT_EQ(*profile, Profile{});
  EXPECT_EQ(account.current_session().copy()->workspace, std::nullopt);
  EXPECT_EQ(account.current_session().copy()->expires_at, clock.boot_now() + 3600s);
}

TEST_F(BrowserSignIn, FailedKeyringWriteClearsThePreviousAccountsRecord) {
  set_stored_record(R"({"refresh_token":"old","profile":{"uid":"previous-user"}})");
  fakes.secrets->fail_next_write();
  const auto profile = complete_browser_sign_in(account, begin());
  ASSERT_TRUE(profile);  // not reported
  EXPECT_EQ(stored_record(), std::nullopt);
  EXPECT_EQ(account.current_session().copy()->profile->uid, "u1");
}

TEST(WebBase, UsesValidUtf8OverridesUnchanged) {
  system::fake::FakeEnvironment environment;
  const std::string built_in = web_base(environment);
  EXPECT_TRUE(built_in.starts_with("https://"));
  EXPECT_NE(built_in.back(), '/');
  environment.set("TARNWICK_WEB_BASE", "");
  EXPECT_EQ(web_base(environment), "");
  environment.set("TARNWICK_WEB_BASE", " http://x/ ");
  EXPECT_EQ(web_base(environment), " http://x/ ");
  environment.set("TARNWICK_WEB_BASE", "http://\xff");
  EXPECT_EQ(web_base(environment), built_in);
  EXPECT_TRUE(identity_sign_in_base(environment).starts_with("https://"));
  EXPECT_TRUE(identity_token_base(environment).starts_with("https://"));
  environment.set("TARNWICK_IDENTITY_BASE", "http://127.0.0.1:9");
  EXPECT_EQ(identity_sign_in_base(environment), "http://127.0.0.1:9");
  EXPECT_EQ(identity_token_base(environment), "http://127.0.0.1:9");
  // A host's own variable that is not UTF-8 is as good as unset.
  environment.set("TARNWICK_IDENTITY_TOKEN_BASE", "http://\xff");
  EXPECT_EQ(identity_token_base(environment), "http://127.0.0.1:9");
}

TEST(PercentEncode, KeepsUnreservedBytesOnly) {
  EXPECT_EQ(percent_encode("a b/é"), "a%20b%2F%C3%A9");
  EXPECT_EQ(percent_encode(""), "");
  EXPECT_EQ(percent_encode("AZaz09-._~*+"), "AZaz09-._~%2A%2B");
  EXPECT_EQ(form_encode("a b*~+"), "a+b*%7E%2B");
}

}  // namespace
}  // namespace tarnwick::auth
