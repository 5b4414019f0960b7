#include "auth/token_refresh.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "auth/addresses.h"
#include "auth/browser_sign_in.h"
#include "auth/token_expiry.h"
#include "tests/auth/account_fixture.h"

namespace tarnwick::auth {
namespace {

using namespace std::chrono_literals;
using test::AccountTest;

const char* const good_refresh = R"({"id_token":"secret-id-2","refresh_token":"secret-refresh-2","expires_in":"3600"})";

class TokenRefresh : public AccountTest {
 protected:
  // A signed-in session whose ID token expires `remaining` from now (no ID token when absent).
  void sign_in_with(std::optional<core::Duration> remaining,
                    std::optional<std::string> refresh_token = "secret-refresh-1") {
    AuthSession session;
    session.profile = Profile{"u", {}, {}, {}};
    session.refresh_token = std::move(refresh_token);
    if (remaining) {
      session.id_token = "secret-id-1";
      session.expires_at = clock.boot_now() + *remaining;
    }
    account.current_session().install(std::move(session));
  }

  std::size_t refresh_requests() const {
    std::size_t count = 0;
    for (const auto& request : identity.requests()) count += request.path == "/v1/token";
    return count;
  }
};

TEST_F(TokenRefresh, SignedOutOrWithoutRefreshTokenAnswersNothingWithoutRequest) {
  EXPECT_EQ(valid_id_token(account), std::nullopt);
  sign_in_with(1h, std::nullopt);
  EXPECT_EQ(valid_id_token(account), std::nullopt);
  EXPECT_EQ(identity.request_count(), 0u);
}

// The refresh token goes only to an absolute http(s) address: without a scheme, the base would be sent
// to as plain http (it names the loopback identity service here).
TEST_F(TokenRefresh, AnIdentityBaseThatIsNotAnAbsoluteHttpAddressAnswersNothingWithoutRequest) {
  identity.respond_with(200, good_refresh);
  sign_in_with(std::nullopt);
  for (const std::string& base : {identity.base_url().substr(7), std::string(), std::string("https://")}) {
    SCOPED_TRACE("base: " + base);
    fakes.environment->set("TARNWICK_IDENTITY_BASE", base);
    EXPECT_EQ(valid_id_token(account), std::nullopt);
  }
  EXPECT_EQ(identity.request_count(), 0u);
  fakes.environment->set("TARNWICK_IDENTITY_BASE", identity.base_url());
  EXPECT_EQ(valid_id_token(account), "secret-id-2");
}

// The refresh token travels over plain http only to this computer. A transport of canned answers stands
// in for the other hosts, so nothing leaves the machine.
TEST(TokenRefreshHosts, PlainHttpToAnotherHostGetsNoRefreshToken) {
  auto fakes = system::fake::make_fake_services();
  fakes.http->answer_with([](const system::HttpRequest&) -> core::Result<system::HttpResponse> {
    return system::HttpResponse{200, {}, std::string(good_refresh)};
  });
  core::ManualClock clock;
  Account user{AccountServices{fakes.secrets, fakes.http, fakes.url_opener, fakes.environment, nullptr, &clock}};
  struct Case {
    const char* base;
    bool sent;
  };
  const Case cases[] = {{"http://securetoken.tarnwick.example", false},
                        {"http://192.168.1.20:8080", false},
                        {"https://securetoken.tarnwick.example", true},
                        {"http://[::1]:9", true}};
  for (const auto& [base, sent] : cases) {
    SCOPED_TRACE(base);
    fakes.environment->set("TARNWICK_IDENTITY_BASE", base);
    AuthSession session;
    session.refresh_token = "secret-refresh-1";
    user.current_session().install(std::move(session));
    const std::size_t before = fakes.http->requests().size();
    EXPECT_EQ(valid_id_token(user), sent ? std::optional<std::string>("secret-id-2") : std::nullopt);
    EXPECT_EQ(fakes.http->requests().size(), before + (sent ? 1 : 0));
  }
}

TEST_F(TokenRefresh, RefreshesOnlyWhenTwoMinutesOrLessRemain) {
  identity.respond_with(200, good_refresh);
  struct Case {
    std::optional<core::Duration> remaining;
    const char* expected;
  };
  const Case cases[] = {{121s, "secret-id-1"},
                        {120s + 1ns, "secret-id-1"},
                        {120s, "secret-id-2"},
                        {-5s, "secret-id-2"},
                        {std::nullopt, "secret-id-2"}};
  std::size_t expected_requests = 0;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.expected);
    sign_in_with(test.remaining);
    EXPECT_EQ(valid_id_token(account), test.expected);
    expected_requests += std::string(test.expected) == "secret-id-2";
    EXPECT_EQ(refresh_requests(), expected_requests);
  }
}

TEST_F(TokenRefresh, SendsTheFormToTheSecureTokenEndpoint) {
  identity.respond_with(200, good_refresh);
  sign_in_with(std::nullopt, "a b/c*~é");
  ASSERT_TRUE(valid_id_token(account));

  const auto requests = identity.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/v1/token?key=" + identity_api_key());
  EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].body, "grant_type=refresh_token&refresh_token=a+b%2Fc*%7E%C3%A9");
  EXPECT_FALSE(requests[0].has_header("Authorization"));
  EXPECT_FALSE(requests[0].has_header("Expect"));
  EXPECT_EQ(http->requested_timeouts(), std::vector<std::chrono::milliseconds>{30s});
}

TEST_F(TokenRefresh, InstallsNewTokensAndRewritesTheKeyring) {
  identity.respond_with(200, good_refresh);
  sign_in_with(std::nullopt);
  ASSERT_EQ(valid_id_token(account), "secret-id-2");

  const auto session = account.current_session().copy();
  EXPECT_EQ(session->refresh_token, "secret-refresh-2");
  EXPECT_EQ(session->expires_at, clock.boot_now() + 3600s);
  EXPECT_EQ(read_stored_session(stored_record().value())->refresh_token, "secret-refresh-2");

  // The new token is cached now.
  EXPECT_EQ(valid_id_token(account), "secret-id-2");
  EXPECT_EQ(refresh_requests(), 1u);
}

TEST_F(TokenRefresh, EveryFailedAnswerGivesNothingAndChangesNothing) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string content_type = "application/json";
  };
  const Case cases[] = {
      {"400", 400, R"({"error":{"message":"TOKEN_EXPIRED"}})"},
      {"599", 599, good_refresh},
      {"no expires_in", 200, R"({"id_token":"i","refresh_token":"r"})"},
      {"expires_in a number", 200, R"({"id_token":"i","refresh_token":"r","expires_in":3600})"},
      {"repeated key", 200, R"({"id_token":"i","id_token":"j","refresh_token":"r","expires_in":"1"})"},
      {"trailing text", 200, std::string(good_refresh) + " x"},
      {"HTML error page", 200, "<html><body>Bad Gateway</body></html>", "text/html"},
      {"empty", 200, ""},
      {"huge", 200, std::string(17 * 1024 * 1024, ' ')},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    identity.respond_with(test.status, test.body, test.content_type);
    sign_in_with(std::nullopt);
    set_stored_record("before");
    EXPECT_EQ(valid_id_token(account), std::nullopt);
    const auto session = account.current_session().copy();
    EXPECT_EQ(session->refresh_token, "secret-refresh-1");
    EXPECT_FALSE(session->id_token);
    EXPECT_EQ(stored_record(), "before");
  }
}

TEST_F(TokenRefresh, TruncatedOrNeverEndingAnswersGiveNothing) {
  sign_in_with(std::nullopt);
  identity.respond([](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
      sink.write("{\"id_token\":", 12);
      return false;  // closes the connection 988 bytes short
    });
  });
  EXPECT_EQ(valid_id_token(account), std::nullopt);

  identity.hold();
  identity.respond([this](const httplib::Request&, httplib::Response&) { identity.wait_while_held(); });
  EXPECT_EQ(valid_id_token(account), std::nullopt);  // ends at the (capped) time-out
  identity.release();
  EXPECT_FALSE(account.current_session().copy()->id_token);
}

TEST_F(TokenRefresh, TimeAsleepCountsTowardsExpiry) {
  identity.respond_with(200, good_refresh);
  sign_in_with(1h);
  clock.advance_suspended(59min);
  EXPECT_EQ(valid_id_token(account), "secret-id-2");
}

TEST_F(TokenRefresh, SignOutDuringTheRefreshDropsTheNewTokens) {
  identity.hold();
  identity.respond([this](const httplib::Request&, httplib::Response& response) {
    identity.wait_while_held();
    response.set_content(good_refresh, "application/json");
  });
  sign_in_with(std::nullopt);
  auto refresh = std::async(std::launch::async, [this] { return valid_id_token(account); });
  ASSERT_TRUE(identity.wait_for_requests(1));
  account.current_session().clear();
  identity.release();

  EXPECT_EQ(refresh.get(), std::nullopt);
  EXPECT_FALSE(account.current_session().signed_in());
  EXPECT_EQ(fakes.secrets->write_count(), 0);
}

TEST_F(TokenRefresh, SignInDuringTheRefreshKeepsTheNewerSessionInMemoryAndKeyring) {
  identity.hold();
  identity.respond([this](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/v1/token") {
      identity.wait_while_held();
      response.set_content(good_refresh, "application/json");
    } else {
      response.set_content(R"({"idToken":"secret-new-id","refreshToken":"secret-new-refresh","expiresIn":"3600"})",
                           "application/json");
    }
  });
  web.respond_with(200, R"({"customToken":"secret-custom","profile":{"uid":"new-user"}})");
  sign_in_with(std::nullopt);
  auto refresh = std::async(std::launch::async, [this] { return valid_id_token(account); });
  ASSERT_TRUE(identity.wait_for_requests(1));

  ASSERT_TRUE(begin_browser_sign_in(account));
  const std::string opened = fakes.url_opener->opened().back();
  const std::string state = opened.substr(opened.find("state=") + 6, 32);
  ASSERT_TRUE(complete_browser_sign_in(account, state));
  identity.release();

  EXPECT_EQ(refresh.get(), "secret-new-id");  // the newer session's own, still fresh token
  const auto session = account.current_session().copy();
  EXPECT_EQ(session->profile->uid, "new-user");
  EXPECT_EQ(session->id_token, "secret-new-id");
  EXPECT_EQ(session->refresh_token, "secret-new-refresh");
  const auto stored = read_stored_session(stored_record().value());
  EXPECT_EQ(stored->refresh_token, "secret-new-refresh");
  EXPECT_EQ(stored->profile.uid, "new-user");
}

TEST(TokenExpiry, ReadsPlainUnsignedDecimalsAndFallsBackToOneHour) {
  const core::BootInstant now{std::chrono::hours(5)};
  struct Case {
    const char* text;
    core::Duration expected;
  };
  const Case cases[] = {
      {"3600", 3600s}, {"+60", 60s},   {"007", 7s},    {"0", 0s},
      {"", 3600s},     {"+", 3600s},   {"abc", 3600s}, {"-5", 3600s},
      {"1.5", 3600s},  {" 60", 3600s}, {"1e3", 3600s}, {"18446744073709551616", 3600s},  // one past the 64-bit range
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(token_expiry(test.text, now), now + test.expected);
  }
  // In range but beyond what the clock can hold: saturates rather than wrapping into the past.
  EXPECT_EQ(token_expiry("18446744073709551615", now), core::BootInstant::max());
}

}  // namespace
}  // namespace tarnwick::auth
