#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "framework/plugins/updater/update_service.h"
#include "system/linux/curl_http_transport.h"
#include "tests/framework/plugins/updater/test_signer.h"
#include "tests/support/temp_folder.h"
#include "tools/dev-backend/dev_backend.h"

namespace tarnwick::framework::updater {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The development back end as the update server and the real HTTP transport: a signed release
// installs; a package changed on the server after signing installs nothing.
TEST(UpdateServerTest, DevelopmentServerReleaseInstallsOverHttp) {
  test::TempFolder folder;
  std::filesystem::create_directory(folder / "updates");
  std::filesystem::create_directory(folder / "program");
  const auto executable = folder.path() / "program" / "tarnwick";
  std::ofstream(executable) << "old program";

  test::TestSigner signer;
  dev_backend::Options options;
  options.data_folder = folder / "data";
  options.update_folder = folder / "updates";
  auto server = dev_backend::DevBackend::start(options);
  ASSERT_TRUE(server) << server.error().message;
  const std::string base = "http://127.0.0.1:" + std::to_string((*server)->port()) + "/updates/";
  const std::string package = "#!/bin/sh\necho 3.1.0\n";
  std::ofstream(folder / "updates" / "tarnwick-3.1.0") << package;
  std::ofstream(folder / "updates" / "latest.json")
      << R"({"version":"3.1.0","platforms":{"linux-x86_64":{"url":")" << base << R"(tarnwick-3.1.0","signature":")"
      << signer.sign_release_base64(package, "3.1.0") << R"("}}})";

  auto transport = system::linux_impl::CurlHttpTransport::create();
  ASSERT_TRUE(transport);
  auto client = transport->make_client({});
  ASSERT_TRUE(client);
  auto service =
      UpdateService::create({base + "latest.json", signer.public_key_base64(), "3.0.4", executable}, *client);
  ASSERT_TRUE(service) << service.error().message;

  auto release = (*service)->check();
  ASSERT_TRUE(release) << release.error().message;
  ASSERT_TRUE(*release);

  std::ofstream(folder / "updates" / "tarnwick-3.1.0") << package << "tampered\n";
  EXPECT_FALSE((*service)->download(**release, nullptr));
  EXPECT_EQ(read_file(executable), "old program");

  std::ofstream(folder / "updates" / "tarnwick-3.1.0") << package;
  // The server states the package's size, and the pieces add up to it.
  std::size_t arrived = 0;
  std::optional<std::size_t> announced;
  auto downloaded = (*service)->download(**release, [&](std::size_t chunk, std::optional<std::size_t> total) {
    arrived += chunk;
    announced = total;
  });
  ASSERT_TRUE(downloaded) << downloaded.error().message;
  EXPECT_EQ(arrived, package.size());
  EXPECT_EQ(announced, package.size());
  ASSERT_TRUE((*service)->install(*downloaded));
  EXPECT_EQ(read_file(executable), package);
}

}  // namespace
}  // namespace tarnwick::framework::updater
