#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>

#include "framework/plugins/updater/update_service.h"
#include "framework/plugins/updater/updater_plugin.h"
#include "system/linux/curl_http_transport.h"
#include "tests/framework/plugin_test_app.h"
#include "tests/framework/plugins/updater/test_signer.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_folder.h"
#include "tools/dev-backend/dev_backend.h"

namespace tarnwick::framework::updater {
namespace {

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
  EXPECT_EQ(test::read_file(executable), "old program");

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
  EXPECT_EQ(test::read_file(executable), package);
}

// Quitting while a package download is stalled: the plugin's end cancels the download instead of
// waiting out the client's two-minute time-out, the page's call ends with an error, and nothing is
// installed.
TEST(UpdateServerTest, QuittingMidDownloadEndsTheDownload) {
  test::TempFolder folder;
  const auto executable = folder / "tarnwick";
  std::ofstream(executable) << "old program";
  test::TestSigner signer;
  const std::string package(64 * 1024, 'p');

  test::LoopbackServer server;
  std::atomic<bool> package_started = false;
  server.hold();
  server.respond([&](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/latest.json") {
      response.set_content(R"({"version":"3.1.0","platforms":{"linux-x86_64":{"url":")" + server.base_url() +
                               R"(/tarnwick-3.1.0","signature":")" + signer.sign_release_base64(package, "3.1.0") +
                               R"("}}})",
                           "application/json");
      return;
    }
    response.set_content_provider(package.size(), "application/octet-stream",
                                  [&](std::size_t, std::size_t, httplib::DataSink& sink) {
                                    sink.write(package.data(), 1024);
                                    package_started = true;
                                    server.wait_while_held();
                                    return false;
                                  });
  });

  auto transport = system::linux_impl::CurlHttpTransport::create();
  auto client = transport->make_client({.total_timeout = std::chrono::minutes(2), .max_body_bytes = 1 << 20});
  ASSERT_TRUE(client);
  auto plugin = std::make_shared<UpdaterPlugin>(UpdateService::create(
      {server.base_url() + "/latest.json", signer.public_key_base64(), "3.0.4", executable}, *client));
  auto app = testing_support::TestApp::build({});
  ASSERT_TRUE(app);
  AppHandle handle = app->handle();
  const auto call = [&](const std::string& command, core::json::Value args) {
    auto promise = std::make_shared<std::promise<core::Result<core::json::Value>>>();
    PluginCall plugin_call{command, std::move(args), InvokeSource{"main", "main", {}}, {}, std::nullopt};
    EXPECT_TRUE(plugin->handle_command(
        handle, plugin_call, InvokeReply([promise](auto outcome) { promise->set_value(std::move(outcome)); })));
    return promise->get_future();
  };

  auto update = call("check", core::json::Value::object()).get();
  ASSERT_TRUE(update && update->is_object()) << (update ? update->dump() : update.error().message);
  auto installed = call("download_and_install", {{"rid", (*update)["rid"]}});
  ASSERT_TRUE(test::eventually([&] { return package_started.load(); }));

  auto quit = std::async(std::launch::async, [&plugin] { plugin.reset(); });
  EXPECT_EQ(quit.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "quitting waited for the download";
  ASSERT_EQ(installed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_FALSE(installed.get());
  EXPECT_EQ(test::read_file(executable), "old program");
  server.release();
}

}  // namespace
}  // namespace tarnwick::framework::updater
