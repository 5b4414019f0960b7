#include "framework/plugins/deep_link/deep_link.h"

#include <gtest/gtest.h>

#include "framework/plugins/single_instance/fake/fake_single_instance.h"
#include "framework/plugins/single_instance/single_instance.h"
#include "tests/framework/plugin_test_app.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::framework {
namespace {

using testing_support::TestApp;

std::vector<std::string> as_links(const core::json::Value& payload) {
  EXPECT_TRUE(payload.is_array());
  return payload.get<std::vector<std::string>>();
}

TEST(DeepLinkPlugin, KeepsLinksUntilTheProgramListensThenDeliversEveryNewOne) {
  auto hub = std::make_shared<fake::FakeInstanceHub>();
  std::vector<std::vector<std::string>> second_launches;
  auto deep_link = std::make_shared<DeepLinkPlugin>(
      DeepLinkOptions{{{"/bin/tarnwick", "tarnwick://record"}, "/"}, std::nullopt, ""});
  auto app = TestApp::build(
      {std::make_shared<SingleInstancePlugin>(
           std::make_shared<fake::FakeSingleInstance>(hub), LaunchRequest{{"/bin/tarnwick", "tarnwick://record"}, "/"},
           [&](AppHandle&, std::vector<std::string> arguments, std::string) { second_launches.push_back(arguments); }),
       deep_link});
  ASSERT_TRUE(app) << app.error().message;

  // Somebody else listening early does not count as the program listening.
  std::vector<std::vector<std::string>> early;
  app->handle().listen(deep_link_event, [&](const core::json::Value& payload) { early.push_back(as_links(payload)); });
  app->backend->drain();
  EXPECT_TRUE(early.empty());

  std::vector<std::vector<std::string>> heard;
  auto handle = app->handle();
  auto id = on_open_url(handle, [&](const core::json::Value& payload) { heard.push_back(as_links(payload)); });
  ASSERT_TRUE(id);
  app->backend->drain();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (std::vector<std::string>{"tarnwick://record"}));

  // A second launch: only exact "tarnwick://" arguments are links; the program's callback still runs.
  fake::FakeSingleInstance second(hub);
  auto claim = second.claim("com.tarnwick.desktop",
                            {{"/bin/tarnwick", "tarnwick://auth?state=x", "TARNWICK://auth", "tarnwick:/"}, "/"},
                            nullptr);
  ASSERT_TRUE(claim);
  app->backend->drain();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], (std::vector<std::string>{"tarnwick://auth?state=x"}));
  EXPECT_EQ(second_launches.size(), 1u);

  // A launch without links emits nothing.
  ASSERT_TRUE(second.claim("com.tarnwick.desktop", {{"/bin/tarnwick"}, "/"}, nullptr));
  app->backend->drain();
  EXPECT_EQ(heard.size(), 2u);

  auto current = app->call("plugin:deep-link|get_current");
  ASSERT_TRUE(current) << current.error().message;
  EXPECT_EQ(*current, core::json::Value({"tarnwick://auth?state=x"}));
}

TEST(DeepLinkPlugin, GetCurrentIsNullBeforeAnyLinkAndRegistersTheSchemeWithTheDesktop) {
  test::TempFolder folder;
  const DesktopFolders desktop{folder / "applications", folder / "mimeapps.list"};
  auto app = TestApp::build({std::make_shared<DeepLinkPlugin>(
      DeepLinkOptions{{{"/bin/tarnwick"}, "/"}, desktop, "/opt/tarnwick/tarnwick-desktop"})});
  ASSERT_TRUE(app) << app.error().message;
  auto current = app->call("plugin:deep-link|get_current");
  ASSERT_TRUE(current);
  EXPECT_TRUE(current->is_null());
  EXPECT_TRUE(std::filesystem::exists(desktop.applications / "com.tarnwick.desktop.desktop"));
  EXPECT_TRUE(std::filesystem::exists(desktop.mimeapps_list));
  EXPECT_EQ(app->call("plugin:deep-link|register").error().message, "Command register not found");
}

TEST(DeepLinkPlugin, OnOpenUrlNeedsThePlugin) {
  auto app = TestApp::build({});
  ASSERT_TRUE(app);
  auto handle = app->handle();
  EXPECT_FALSE(on_open_url(handle, [](const core::json::Value&) {}));
}

}  // namespace
}  // namespace tarnwick::framework
