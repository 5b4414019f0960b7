#include "framework/plugins/updater/update_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "system/fake/fake_http_transport.h"
#include "tests/framework/plugins/updater/test_signer.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::framework::updater {
namespace {

constexpr const char* update_endpoint = "https://updates.test/latest.json";
constexpr const char* package_url = "https://updates.test/tarnwick-2.0.0";
const std::string package_bytes = "#!/bin/sh\necho 2.0.0\n";

std::string manifest(const std::string& version, const std::string& signature, const std::string& url = package_url) {
  return R"({"version":")" + version +
         R"(","notes":"Fixes","pub_date":"2026-12-01T10:00:00Z",)"
         R"("platforms":{"linux-x86_64":{"url":")" +
         url + R"(","signature":")" + signature + R"("}}})";
}

// A release server on the fake transport: each address answers its body (with the true length) and
// the installed program is a file in a temporary folder.
class UpdateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(executable) << "old program";
    transport.answer_with([this](const system::HttpRequest& request) -> core::Result<system::HttpResponse> {
      auto found = bodies.find(request.url);
      if (found == bodies.end()) return system::HttpResponse{404, {}, std::string()};
      system::HttpResponse response{200, {{"content-length", std::to_string(found->second.size())}}, found->second};
      if (request.url == package_url && truncate_package) response.body = found->second.substr(0, 5);
      return response;
    });
  }

  std::unique_ptr<UpdateService> service(const test::TestSigner& trusted) {
    auto client = transport.make_client({});
    auto made = UpdateService::create({update_endpoint, trusted.public_key_base64(), "1.0.0", executable}, *client);
    EXPECT_TRUE(made) << (made ? "" : made.error().message);
    return made ? std::move(*made) : nullptr;
  }

  // Check, download and install in a row, as "download_and_install" does; the first error's text.
  std::string update_error(const test::TestSigner& trusted) {
    auto updater = service(trusted);
    auto release = updater->check();
    if (!release) return release.error().message;
    if (!*release) return "no update";
    auto package = updater->download(**release, nullptr);
    if (!package) return package.error().message;
    auto installed = updater->install(*package);
    return installed ? std::string() : installed.error().message;
  }

  test::TempFolder folder;
  std::filesystem::path executable = folder / "tarnwick";
  system::fake::FakeHttpTransport transport;
  std::map<std::string, std::string> bodies;
  bool truncate_package = false;
  test::TestSigner signer;
};

TEST_F(UpdateServiceTest, SignedNewerReleaseInstalls) {
  bodies[update_endpoint] = manifest("2.0.0", signer.sign_release_base64(package_bytes, "2.0.0"));
  bodies[package_url] = package_bytes;
  auto updater = service(signer);
  auto release = updater->check();
  ASSERT_TRUE(release) << release.error().message;
  ASSERT_TRUE(*release);
  EXPECT_EQ((*release)->version, "2.0.0");
  std::size_t reported = 0;
  auto package = updater->download(**release, [&](std::size_t chunk, std::optional<std::size_t> total) {
    reported += chunk;
    EXPECT_EQ(total, package_bytes.size());
  });
  ASSERT_TRUE(package) << package.error().message;
  EXPECT_EQ(reported, package_bytes.size());
  ASSERT_TRUE(updater->install(*package));
  EXPECT_EQ(test::read_file(executable), package_bytes);
}

TEST_F(UpdateServiceTest, OlderOrEqualReleaseIsNoUpdate) {
  for (const char* version : {"1.0.0", "0.9.0", "1.0.0-rc.1"}) {
    bodies[update_endpoint] = manifest(version, signer.sign_release_base64(package_bytes, version));
    auto release = service(signer)->check();
    ASSERT_TRUE(release) << version;
    EXPECT_FALSE(*release) << version;
  }
}

TEST_F(UpdateServiceTest, BadReleasesChangeNothingAndSayWhy) {
  test::TestSigner stranger;
  struct Case {
    const char* what;
    std::string manifest;
    std::string package;
    bool truncate = false;
  } cases[] = {
      {"tampered package", manifest("2.0.0", signer.sign_release_base64(package_bytes, "2.0.0")),
       package_bytes + "rm -rf ~\n"},
      {"signed by another key", manifest("2.0.0", stranger.sign_release_base64(package_bytes, "2.0.0")), package_bytes},
      {"truncated download", manifest("2.0.0", signer.sign_release_base64(package_bytes, "2.0.0")), package_bytes,
       true},
      {"malformed manifest", "{\"version\": \"2.0.0\",", package_bytes},
      {"http package from an https endpoint",
       manifest("2.0.0", signer.sign_release_base64(package_bytes, "2.0.0"), "http://updates.test/tarnwick-2.0.0"),
       package_bytes},
      {"manifest too large", std::string(max_manifest_bytes + 1, ' ') + manifest("2.0.0", "x"), package_bytes},
  };
  for (const auto& c : cases) {
    bodies[update_endpoint] = c.manifest;
    bodies[package_url] = c.package;
    bodies["http://updates.test/tarnwick-2.0.0"] = c.package;
    truncate_package = c.truncate;
    std::string error = update_error(signer);
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_NE(error, "no update") << c.what;
    EXPECT_EQ(test::read_file(executable), "old program") << c.what;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << c.what;
  }
}

TEST_F(UpdateServiceTest, UnreachableServerIsAnError) {
  auto release = service(signer)->check();
  ASSERT_FALSE(release);
  EXPECT_NE(release.error().message.find("404"), std::string::npos);
}

// The manifest is not signed: whoever serves it must not pass an older signed build off as a newer
// release. The version the signature's trusted comment names decides, and a release it does not
// name is never offered.
TEST_F(UpdateServiceTest, ReleaseWhoseSignatureNamesAnotherVersionIsRefused) {
  struct Case {
    const char* what;
    const char* trusted_comment;
  } cases[] = {
      {"an older build", "timestamp:1\tfile:package\tversion:0.9.0"},
      {"the running version", "timestamp:1\tfile:package\tversion:1.0.0"},
      {"another newer version", "timestamp:1\tfile:package\tversion:2.0.1"},
      {"no version", "timestamp:1\tfile:package"},
      {"two versions", "version:2.0.0 version:0.9.0"},
      {"a version inside another field", "timestamp:1 file:version:2.0.0"},
  };
  bodies[package_url] = package_bytes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bodies[update_endpoint] = manifest("2.0.0", signer.sign_base64(package_bytes, true, c.trusted_comment));
    auto release = service(signer)->check();
    EXPECT_FALSE(release) << "offered";
    EXPECT_EQ(test::read_file(executable), "old program");
  }

  // The download holds the package to the same rule.
  bodies[update_endpoint] = manifest("2.0.0", signer.sign_release_base64(package_bytes, "2.0.0"));
  auto updater = service(signer);
  auto release = updater->check();
  ASSERT_TRUE(release && *release);
  ReleaseManifest relabelled = **release;
  relabelled.signature = signer.sign_release_base64(package_bytes, "0.9.0");
  EXPECT_FALSE(updater->download(relabelled, nullptr));
  EXPECT_TRUE(updater->download(**release, nullptr));
}

TEST(UpdateServiceSettings, PlainHttpEndpointOnlyOnLoopback) {
  system::fake::FakeHttpTransport transport;
  test::TestSigner signer;
  struct Case {
    const char* endpoint;
    bool usable;
  } cases[] = {
      {"https://updates.test/latest.json", true}, {"http://127.0.0.1:8080/updates/latest.json", true},
      {"http://localhost/latest.json", true},     {"http://updates.test/latest.json", false},
      {"http://10.0.0.2/latest.json", false},     {"updates.test/latest.json", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endpoint);
    auto made = UpdateService::create({c.endpoint, signer.public_key_base64(), "1.0.0", "/nonexistent"},
                                      *transport.make_client({}));
    ASSERT_EQ(static_cast<bool>(made), c.usable);
    if (!made) {
      EXPECT_EQ(made.error().message, "the update endpoint is not an https address");
    }
  }
}

}  // namespace
}  // namespace tarnwick::framework::updater
