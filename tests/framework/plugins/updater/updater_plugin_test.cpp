#include "framework/plugins/updater/updater_plugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "system/fake/fake_http_transport.h"
#include "tests/framework/plugin_test_app.h"
#include "tests/framework/plugins/updater/test_signer.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::framework {
namespace {

using testing_support::TestApp;

constexpr const char* update_endpoint = "https://updates.test/latest.json";
constexpr const char* package_url = "https://updates.test/tarnwick-3.1.0";
const std::string package_bytes = "new program 3.1.0";

// The plugin on a release server that offers 3.1.0 to a running 3.0.4. Its answers come from the
// plugin's worker thread, so each call waits on its own promise.
class UpdaterPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(executable) << "old program";
    std::string manifest = R"({"version":"3.1.0","notes":"Fixes","pub_date":"2026-12-01T10:00:00Z",)"
                           R"("platforms":{"linux-x86_64":{"url":")" +
                           std::string(package_url) + R"(","signature":")" +
                           signer.sign_release_base64(package_bytes, "3.1.0") + R"("}}})";
    transport.answer_with([manifest](const system::HttpRequest& request) -> core::Result<system::HttpResponse> {
      if (request.url == update_endpoint) return system::HttpResponse{200, {}, manifest};
      if (request.url == package_url)
        return system::HttpResponse{200, {{"content-length", std::to_string(package_bytes.size())}}, package_bytes};
      return system::HttpResponse{404, {}, std::string()};
    });
    auto client = transport.make_client({});
    plugin = std::make_shared<UpdaterPlugin>(updater::UpdateService::create(
        {update_endpoint, signer.public_key_base64(), "3.0.4", executable}, std::move(*client)));
    auto built = TestApp::build({plugin});
    ASSERT_TRUE(built);
    app.emplace(std::move(*built));
  }

  core::Result<core::json::Value> call(const std::string& command,
                                       core::json::Value args = core::json::Value::object()) {
    auto promise = std::make_shared<std::promise<core::Result<core::json::Value>>>();
    auto answer = promise->get_future();
    PluginCall plugin_call{command, std::move(args), InvokeSource{"main", "main", {}}, {}, std::nullopt};
    AppHandle handle = app->handle();
    EXPECT_TRUE(plugin->handle_command(
        handle, plugin_call, InvokeReply([promise](auto outcome) { promise->set_value(std::move(outcome)); })));
    if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return core::Error("no answer");
    return answer.get();
  }

  test::TempFolder folder;
  std::filesystem::path executable = folder / "tarnwick";
  system::fake::FakeHttpTransport transport;
  test::TestSigner signer;
  std::shared_ptr<UpdaterPlugin> plugin;
  std::optional<TestApp> app;
};

TEST_F(UpdaterPluginTest, CheckThenDownloadAndInstallReplacesTheProgram) {
  auto update = call("check");
  ASSERT_TRUE(update) << update.error().message;
  ASSERT_TRUE(update->is_object());
  EXPECT_EQ((*update)["version"], "3.1.0");
  EXPECT_EQ((*update)["currentVersion"], "3.0.4");
  auto installed = call("download_and_install", {{"rid", (*update)["rid"]}, {"onEvent", 7}});
  ASSERT_TRUE(installed) << installed.error().message;
  EXPECT_TRUE(installed->is_null());
  EXPECT_EQ(test::read_file(executable), package_bytes);
}

TEST_F(UpdaterPluginTest, DownloadThenInstallAndReleasedUpdatesAreGone) {
  auto update = call("check");
  ASSERT_TRUE(update && update->is_object());
  auto rid = (*update)["rid"].get<std::int64_t>();
  auto early = call("install", {{"rid", rid}});
  ASSERT_FALSE(early);
  EXPECT_EQ(test::read_file(executable), "old program");
  ASSERT_TRUE(call("download", {{"rid", rid}, {"onEvent", 1}}));
  ASSERT_TRUE(call("install", {{"rid", rid}}));
  EXPECT_EQ(test::read_file(executable), package_bytes);
  EXPECT_TRUE(plugin->release(rid));
  EXPECT_FALSE(call("install", {{"rid", rid}}));
  EXPECT_FALSE(call("download_and_install", {{"onEvent", 1}}));  // no rid
}

// What the page's channel `id` received, in order, once the posted work has run.
std::vector<core::json::Value> channel_messages(TestApp& app, std::int64_t id) {
  app.backend->drain();
  std::vector<core::json::Value> messages;
  const std::string marker = "dispatchChannel(m);})(";
  for (const auto& script : app.backend->window("main")->scripts) {
    auto start = script.find(marker);
    if (start == std::string::npos) continue;
    start += marker.size();
    auto envelope = core::json::parse_strict(script.substr(start, script.size() - start - 2));
    if (envelope && (*envelope)["id"] == id) messages.push_back((*envelope)["message"]);
  }
  return messages;
}

TEST_F(UpdaterPluginTest, DownloadReportsItsProgressOnThePagesChannel) {
  auto update = call("check");
  ASSERT_TRUE(update && update->is_object());
  ASSERT_TRUE(call("download_and_install", {{"rid", (*update)["rid"]}, {"onEvent", 7}}));
  auto messages = channel_messages(*app, 7);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0],
            (core::json::Value{{"event", "Started"}, {"data", {{"contentLength", package_bytes.size()}}}}));
  EXPECT_EQ(messages[1], (core::json::Value{{"event", "Progress"}, {"data", {{"chunkLength", package_bytes.size()}}}}));
  EXPECT_EQ(messages[2], (core::json::Value{{"event", "Finished"}}));
  EXPECT_FALSE(call("download_and_install", {{"rid", (*update)["rid"]}, {"onEvent", "seven"}}));
}

TEST_F(UpdaterPluginTest, ABadPackageNeverReportsFinished) {
  // Signed for other bytes than the server sends.
  const std::string signature = signer.sign_release_base64("another program", "3.1.0");
  transport.answer_with([signature](const system::HttpRequest& request) -> core::Result<system::HttpResponse> {
    if (request.url == update_endpoint)
      return system::HttpResponse{200,
                                  {},
                                  R"({"version":"3.1.0","platforms":{"linux-x86_64":{"url":")" +
                                      std::string(package_url) + R"(","signature":")" + signature + R"("}}})"};
    return system::HttpResponse{200, {}, package_bytes};
  });
  auto update = call("check");
  ASSERT_TRUE(update && update->is_object());
  ASSERT_FALSE(call("download_and_install", {{"rid", (*update)["rid"]}, {"onEvent", 3}}));
  auto messages = channel_messages(*app, 3);
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back()["event"], "Finished");
  EXPECT_EQ(test::read_file(executable), "old program");
}

TEST_F(UpdaterPluginTest, ThePageClosesAnUpdateThroughTheResourcesModule) {
  auto update = call("check");
  ASSERT_TRUE(update && update->is_object());
  auto rid = (*update)["rid"].get<std::int64_t>();
  auto closed = app->call("plugin:resources|close", {{"rid", rid}});
  ASSERT_TRUE(closed) << closed.error().message;
  EXPECT_TRUE(closed->is_null());
  EXPECT_FALSE(call("download_and_install", {{"rid", rid}}));
  auto again = app->call("plugin:resources|close", {{"rid", rid}});
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, "resource id " + std::to_string(rid) + " is invalid");
  EXPECT_FALSE(app->call("plugin:resources|close", {{"rid", "one"}}));
  EXPECT_EQ(test::read_file(executable), "old program");
}

TEST(UpdaterPluginSettings, UnusableKeyRejectsEveryCommandWithItsText) {
  system::fake::FakeHttpTransport transport;
  auto plugin = std::make_shared<UpdaterPlugin>(updater::UpdateService::create(
      {update_endpoint, "not a key", "3.0.4", "/nonexistent"}, *transport.make_client({})));
  auto app = TestApp::build({plugin});
  ASSERT_TRUE(app);
  auto answer = app->call("plugin:updater|check");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "the update public key is not a minisign public key");
}

}  // namespace
}  // namespace tarnwick::framework
