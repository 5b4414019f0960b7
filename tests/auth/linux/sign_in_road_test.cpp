// Signs in through the development back end the way a user does, with the test playing the browser,
// then refreshes the token, uploads an image and creates a guide. Runs in the test desktop
// (scripts/with-test-env), whose unlocked keyring holds the session record.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <regex>

#include "api/backend_client.h"
#include "auth/account.h"
#include "auth/addresses.h"
#include "auth/browser_sign_in.h"
#include "auth/session_keyring.h"
#include "auth/token_refresh.h"
#include "core/json.h"
#include "core/manual_clock.h"
#include "system/fake/fake_environment.h"
#include "system/fake/recording_url_opener.h"
#include "system/linux/curl_http_transport.h"
#include "system/linux/libsecret_store.h"
#include "system/linux/openssl_crypto.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"
#include "tools/dev-backend/dev_backend.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

// The path and query of an address on the development back end.
std::string local_target(const std::string& address, const std::string& base) {
  return address.starts_with(base) ? address.substr(base.size()) : address;
}

std::string query_value(const std::string& address, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(address, match, std::regex("[?&]" + name + "=([^&#]*)"))) return {};
  return match[1];
}

TEST(SignInRoad, SignsInRefreshesUploadsAndCreatesAGuide) {
  TARNWICK_NEEDS(::tarnwick::test::has_session_bus(), "a session bus");

  test::TempFolder data;
  dev_backend::Options options;
  options.data_folder = data.path();
  options.identity_api_key = auth::identity_api_key();
  auto backend = dev_backend::DevBackend::start(options).value();
  httplib::Client browser("127.0.0.1", backend->port());

  auto environment = std::make_shared<system::fake::FakeEnvironment>();
  environment->set("TARNWICK_WEB_BASE", backend->web_base());
  environment->set("TARNWICK_API_BASE", backend->api_base());
  environment->set("TARNWICK_IDENTITY_BASE", backend->identity_base());
  auto opener = std::make_shared<system::fake::RecordingUrlOpener>();
  auto keyring = std::shared_ptr<system::linux_impl::LibsecretStore>(system::linux_impl::LibsecretStore::create());
  auto http = std::shared_ptr<system::HttpTransport>(system::linux_impl::CurlHttpTransport::create());
  auto crypto = std::make_shared<system::linux_impl::OpensslCrypto>();
  core::ManualClock clock;
  auth::Account account({keyring, http, opener, environment, crypto, &clock});
  ASSERT_TRUE(auth::clear_stored_session(*keyring));

  // The app opens the sign-in page; the "browser" loads it and presses "Sign in".
  ASSERT_TRUE(auth::begin_browser_sign_in(account));
  const std::string page_address = opener->opened().at(0);
  auto page = browser.Get(local_target(page_address, backend->web_base()).c_str());
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  std::smatch button;
  ASSERT_TRUE(std::regex_search(page->body, button, std::regex("id=\"sign-in\" href=\"([^\"]+)\">Sign in<")));
  auto approved = browser.Get(std::regex_replace(button[1].str(), std::regex("&amp;"), "&").c_str());
  ASSERT_TRUE(approved);
  ASSERT_EQ(approved->status, 302);
  const std::string link = approved->get_header_value("Location");
  ASSERT_TRUE(link.starts_with("tarnwick://auth?")) << link;
  EXPECT_EQ(query_value(link, "state"), query_value(page_address, "state"));

  // The deep link completes the sign-in.
  const auto profile = auth::complete_browser_sign_in(account, query_value(link, "state"));
  ASSERT_TRUE(profile) << profile.error().message;
  EXPECT_EQ(profile->uid, "dev-user");
  const auto stored = keyring->read(std::string(auth::keyring_service), std::string(auth::keyring_account)).value();
  ASSERT_TRUE(stored);
  const auto record = auth::read_stored_session(*stored).value();
  EXPECT_EQ(record.profile.uid, "dev-user");
  EXPECT_EQ(record.workspace->name, "Development");
  const std::string first_refresh_token = record.refresh_token;

  // The same link again: the record is gone.
  EXPECT_FALSE(auth::complete_browser_sign_in(account, query_value(link, "state")));

  // The short-lived ID token: cached at first, refreshed once it is within two minutes of expiring.
  const auto first_token = auth::valid_id_token(account).value();
  clock.advance(181s);
  const auto second_token = auth::valid_id_token(account).value();
  EXPECT_NE(second_token, first_token);
  const auto rewritten = auth::read_stored_session(
      *keyring->read(std::string(auth::keyring_service), std::string(auth::keyring_account)).value());
  EXPECT_NE(rewritten->refresh_token, first_refresh_token);
  // Concurrent refreshes of one session all send the token they read, so a used one still works.
  const std::string again = "grant_type=refresh_token&refresh_token=" + first_refresh_token;
  const std::string refresh_path = "/identity/v1/token?key=" + options.identity_api_key;
  auto reused = browser.Post(refresh_path.c_str(), again, "application/x-www-form-urlencoded");
  ASSERT_TRUE(reused);
  EXPECT_EQ(reused->status, 200) << reused->body;

  // The back end accepts the refreshed token for both calls.
  api::BackendClient backend_client(http, environment, crypto);
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR-dev-backend-image", 29);
  const auto image_address = backend_client.upload_image(second_token, "guide-1", "action-1", png);
  ASSERT_TRUE(image_address) << image_address.error().message;
  EXPECT_FALSE(backend_client.upload_image("not-a-token", "guide-1", "action-2", png));

  api::GuideRequest guide;
  guide.id = "guide-1";
  guide.title = "Save <a> file";
  guide.actions = {{"action-1", 10, 20, *image_address, "Click on 'Save'"}};
  guide.totalW = 1280;
  guide.totalH = 800;
  const auto guide_address = backend_client.create_guide(second_token, guide);
  ASSERT_TRUE(guide_address) << guide_address.error().message;

  auto guide_page = browser.Get(local_target(*guide_address, backend->web_base()).c_str());
  ASSERT_TRUE(guide_page);
  ASSERT_EQ(guide_page->status, 200);
  EXPECT_NE(guide_page->body.find("Save &lt;a&gt; file"), std::string::npos);
  EXPECT_NE(guide_page->body.find("Click on &#39;Save&#39;"), std::string::npos);
  EXPECT_NE(guide_page->body.find("<img src=\"" + *image_address + "\""), std::string::npos);
  auto image = browser.Get(local_target(*image_address, backend->web_base()).c_str());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->body, png);

  ASSERT_TRUE(auth::clear_stored_session(*keyring));
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

// The development back end is only a useful peer if it refuses what the real one refuses.
TEST(DevBackendPeer, RefusesUnapprovedReplayedAndForgedExchangesAndUnsafeNames) {
  test::TempFolder data;
  dev_backend::Options options;
  options.data_folder = data.path();
  auto backend = dev_backend::DevBackend::start(options).value();
  httplib::Client client("127.0.0.1", backend->port());

  system::linux_impl::OpensslCrypto crypto;
  const std::string verifier(64, 'a');
  const auto digest = crypto.sha256(verifier);
  const std::string challenge =
      crypto.base64_url_unpadded(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  ASSERT_EQ(client.Get(("/app/desktop-auth?challenge=" + challenge + "&state=s1&app=mac").c_str())->status, 200);

  const auto exchange = [&](const std::string& code_verifier) {
    const std::string body = R"({"codeVerifier":")" + code_verifier + R"(","state":"s1"})";
    auto response = client.Post("/api/desktop/token", body, "application/json");
    return std::make_pair(response->status, response->body);
  };
  EXPECT_EQ(exchange(verifier).second, R"({"error":"session_not_approved"})");
  ASSERT_EQ(client.Get("/app/desktop-auth/approve?state=s1")->status, 302);
  EXPECT_EQ(exchange(std::string(64, 'b')).second, R"({"error":"invalid_verifier"})");
  const auto exchanged = exchange(verifier);
  ASSERT_EQ(exchanged.first, 200);
  EXPECT_EQ(exchange(verifier).second, R"({"error":"session_already_consumed"})");
  // Loading the page again doesn't start the used sign-in afresh.
  ASSERT_EQ(client.Get(("/app/desktop-auth?challenge=" + challenge + "&state=s1&app=mac").c_str())->status, 200);
  EXPECT_EQ(client.Get(("/app/desktop-auth?challenge=" + std::string(43, 'x') + "&state=s1&app=mac").c_str())->status,
            400);
  EXPECT_EQ(exchange(verifier).second, R"({"error":"session_already_consumed"})");

  const std::string custom_token = core::json::parse_strict(exchanged.second).value()["customToken"];
  const std::string sign_in = R"({"returnSecureToken":true,"token":")" + custom_token + R"("})";
  EXPECT_EQ(client.Post("/identity/v1/accounts:signInWithCustomToken", sign_in, "application/json")->status, 400)
      << "no API key";
  auto signed_in = client.Post("/identity/v1/accounts:signInWithCustomToken?key=k", sign_in, "application/json");
  ASSERT_EQ(signed_in->status, 200);
  const std::string id_token = core::json::parse_strict(signed_in->body).value()["idToken"];
  EXPECT_EQ(client.Post("/identity/v1/accounts:signInWithCustomToken?key=k", sign_in, "application/json")->status, 400)
      << "a custom token works once";

  const std::string upload = R"({"actionId":"a","appVersion":"1","guideId":"../escape","img":"iVBORw0KGgo="})";
  EXPECT_EQ(client.Post("/fn/uploadimage2http", upload, "application/json")->status, 401);
  const httplib::Headers bearer = {{"Authorization", "Bearer " + id_token}};
  auto unsafe = client.Post("/fn/uploadimage2http", bearer, upload, "application/json");
  EXPECT_EQ(unsafe->body, R"({"error":"invalid_id"})");
  EXPECT_FALSE(std::filesystem::exists(data.path().parent_path() / "escape"));
  const auto unknown_image = client.Get("/images/g/..%2F..%2Fsecret.png");
  EXPECT_EQ(unknown_image->status, 404);

  for (const char* actions :
       {R"([{"image":"i"}])", R"([{"description":"d"}])", R"([{"description":5,"image":"i"}])", R"([7])"}) {
    SCOPED_TRACE(actions);
    const std::string guide = std::string(R"({"id":"g","title":"t","actions":)") + actions + "}";
    const auto refused = client.Post("/fn/createguidehttp", bearer, guide, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->body, R"({"error":"invalid_action"})");
  }
  EXPECT_FALSE(std::filesystem::exists(data.path() / "guides" / "g.json"));
}

}  // namespace
}  // namespace tarnwick
