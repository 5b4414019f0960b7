// The identity service answers the custom-token sign-in and the token refresh on hosts of their own:
// each request goes to its own base when one is set, else to the one identity base, which sets both.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "auth/browser_sign_in.h"
#include "auth/token_refresh.h"
#include "tests/auth/account_fixture.h"

namespace tarnwick::auth {
namespace {

using test::AccountTest;
using test::LoopbackServer;

constexpr const char* sign_in_path = "/v1/accounts:signInWithCustomToken";
constexpr const char* token_path = "/v1/token";

// An ID token inside the refresh margin, so that the first `valid_id_token` refreshes it.
const char* const signed_in_body = R"({"idToken":"secret-id-1","refreshToken":"secret-refresh-1","expiresIn":"60"})";
const char* const refreshed_body =
    R"({"id_token":"secret-id-2","refresh_token":"secret-refresh-2","expires_in":"3600"})";

// A host that answers one path and 404 to everything else, as each of the real service's hosts does.
void serve_only(LoopbackServer& server, std::string path, std::string body) {
  server.respond(
      [path = std::move(path), body = std::move(body)](const httplib::Request& request, httplib::Response& response) {
        if (request.path != path) {
          response.status = 404;
          return;
        }
        response.set_content(body, "application/json");
      });
}

std::vector<std::string> paths(const LoopbackServer& server) {
  std::vector<std::string> seen;
  for (const auto& request : server.requests()) seen.push_back(request.path);
  return seen;
}

class IdentityHosts : public AccountTest {
 protected:
  IdentityHosts() {
    web.respond_with(200, R"({"customToken":"secret-custom"})");
    // The development back end's layout: both paths under the one base.
    identity.respond([](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.path == token_path ? refreshed_body : signed_in_body, "application/json");
    });
    serve_only(sign_in_host, sign_in_path, signed_in_body);
    serve_only(token_host, token_path, refreshed_body);
  }

  // Signs in through the browser, then asks for a token, which refreshes.
  void sign_in_and_refresh() {
    ASSERT_TRUE(begin_browser_sign_in(account));
    const std::string opened = fakes.url_opener->opened().back();
    const std::string state = opened.substr(opened.find("state=") + 6, 32);
    const auto profile = complete_browser_sign_in(account, state);
    ASSERT_TRUE(profile) << profile.error().message;
    EXPECT_EQ(valid_id_token(account), "secret-id-2");
  }

  LoopbackServer sign_in_host;
  LoopbackServer token_host;
};

TEST_F(IdentityHosts, EachRequestGoesToItsOwnBaseElseToTheSharedOne) {
  enum class Host { Shared, SignIn, Token };
  struct Case {
    const char* name;
    bool shared_base;   // TARNWICK_IDENTITY_BASE set
    bool sign_in_base;  // TARNWICK_IDENTITY_SIGN_IN_BASE set
    bool token_base;    // TARNWICK_IDENTITY_TOKEN_BASE set
    Host signs_in_at;
    Host refreshes_at;
  };
  const Case cases[] = {
      {"the shared base sets both", true, false, false, Host::Shared, Host::Shared},
      {"each its own, over the shared one", true, true, true, Host::SignIn, Host::Token},
      {"each its own, without the shared one", false, true, true, Host::SignIn, Host::Token},
      {"only the sign-in host", true, true, false, Host::SignIn, Host::Shared},
      {"only the token host", true, false, true, Host::Shared, Host::Token},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto set_or_unset = [&](const char* name, bool set, const LoopbackServer& server) {
      if (set)
        fakes.environment->set(name, server.base_url());
      else
        fakes.environment->unset(name);
    };
    set_or_unset("TARNWICK_IDENTITY_BASE", test.shared_base, identity);
    set_or_unset("TARNWICK_IDENTITY_SIGN_IN_BASE", test.sign_in_base, sign_in_host);
    set_or_unset("TARNWICK_IDENTITY_TOKEN_BASE", test.token_base, token_host);
    const std::vector<std::string> before[] = {paths(identity), paths(sign_in_host), paths(token_host)};

    sign_in_and_refresh();

    std::vector<std::string> expected[3] = {before[0], before[1], before[2]};
    expected[static_cast<int>(test.signs_in_at)].push_back(sign_in_path);
    expected[static_cast<int>(test.refreshes_at)].push_back(token_path);
    EXPECT_EQ(paths(identity), expected[0]);
    EXPECT_EQ(paths(sign_in_host), expected[1]);
    EXPECT_EQ(paths(token_host), expected[2]);
  }
}

}  // namespace
}  // namespace tarnwick::auth
