// Many uploads at once through the one shared client, the way a capture's upload tasks run: over the
// real HTTP client against the development back end, several rounds, so that connections are opened,
// reused and dropped while other threads use the client. Run under the sanitizers as well, where a
// connection handed between threads shows up as a data race or a use after free.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <latch>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "api/backend_client.h"
#include "core/json.h"
#include "core/runtime.h"
#include "system/fake/fake_environment.h"
#include "system/linux/curl_http_transport.h"
#include "system/linux/openssl_crypto.h"
#include "tests/support/temp_folder.h"
#include "tools/dev-backend/dev_backend.h"

namespace tarnwick::api {
namespace {

constexpr int concurrent_uploads = 64;
constexpr int rounds = 4;

// Signs in on the development back end as its sign-in page and the identity service expect, and
// answers the ID token.
std::string sign_in(dev_backend::DevBackend& backend, system::Crypto& crypto) {
  httplib::Client browser("127.0.0.1", backend.port());
  const std::string verifier(64, 'v');
  const auto digest = crypto.sha256(verifier);
  const std::string challenge =
      crypto.base64_url_unpadded(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  EXPECT_EQ(browser.Get(("/app/desktop-auth?challenge=" + challenge + "&state=stress").c_str())->status, 200);
  EXPECT_EQ(browser.Get("/app/desktop-auth/approve?state=stress")->status, 302);
  const auto exchanged = browser.Post("/api/desktop/token",
                                      R"({"codeVerifier":")" + verifier + R"(","state":"stress"})", "application/json");
  const std::string custom_token = core::json::parse_strict(exchanged->body).value()["customToken"];
  const auto signed_in =
      browser.Post("/identity/v1/accounts:signInWithCustomToken?key=k",
                   R"({"returnSecureToken":true,"token":")" + custom_token + R"("})", "application/json");
  return core::json::parse_strict(signed_in->body).value()["idToken"];
}

TEST(UploadStress, ConcurrentUploadsThroughOneClientAllArriveWhole) {
  test::TempFolder data;
  dev_backend::Options options;
  options.data_folder = data.path();
  auto backend = dev_backend::DevBackend::start(options).value();
  auto crypto = std::make_shared<system::linux_impl::OpensslCrypto>();
  const std::string token = sign_in(*backend, *crypto);
  ASSERT_FALSE(token.empty());

  auto environment = std::make_shared<system::fake::FakeEnvironment>();
  environment->set("TARNWICK_API_BASE", backend->api_base());
  BackendClient client(std::shared_ptr<system::HttpTransport>(system::linux_impl::CurlHttpTransport::create()),
                       environment, crypto);

  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::mutex mutex;
    std::vector<std::string> failures;  // Guarded by mutex.
    std::latch start(concurrent_uploads);
    {
      core::Runtime runtime(1);
      for (int index = 0; index < concurrent_uploads; ++index) {
        ASSERT_TRUE(runtime.spawn("upload-" + std::to_string(index), [&, index] {
          // A PNG signature, then bytes that differ per upload, so a mixed-up body shows.
          std::string image("\x89PNG\r\n\x1a\n", 8);
          image += std::string(48 * 1024 + index * 97, static_cast<char>('a' + index % 26));
          const std::string action = "r" + std::to_string(round) + "-a" + std::to_string(index);
          start.arrive_and_wait();
          const auto address = client.upload_image(token, "stress-guide", action, image);
          const std::string expected = backend->web_base() + "/images/stress-guide/" + action + ".png";
          std::string problem;
          if (!address)
            problem = action + ": " + address.error().message;
          else if (*address != expected)
            problem = action + ": answered " + *address;
          else if (test::read_file(data.path() / "images" / "stress-guide" / (action + ".png")) != image)
            problem = action + ": stored bytes differ";
          if (!problem.empty()) {
            std::lock_guard lock(mutex);
            failures.push_back(problem);
          }
        }));
      }
      runtime.wait_idle();
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tarnwick::api
