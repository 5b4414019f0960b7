#include "framework/plugins/deep_link/deep_link.h"

#include <gtest/gtest.h>

#include "system/fake/fake_environment.h"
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
  auto deep_link = std::make_shared<DeepLinkPlugin>(
      DeepLinkOptions{{{"/bin/tarnwick", "tarnwick://record"}, "/"}, std::nullopt, ""});
  auto app = TestApp::build({deep_link});
  ASSERT_TRUE(app) << app.error().message;

  // Somebody else listening early does not count as the program listening.
  std::vector<std::vector<std::string>> early;
  app->handle().listen(deep_link_event, [&](const core::json::Value& payload) { early.push_back(as_links(payload)); });
  app->backend->drain();
  EXPECT_TRUE(early.empty());

  std::vector<std::vector<std::string>> heard;
  auto handle = app->handle();
  deep_link->on_open_url(handle, [&](const core::json::Value& payload) { heard.push_back(as_links(payload)); });
  app->backend->drain();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (std::vector<std::string>{"tarnwick://record"}));

  // A later launch: only exact "tarnwick://" arguments are links.
  deep_link->receive_launch(handle, {"/bin/tarnwick", "tarnwick://auth?state=x", "TARNWICK://auth", "tarnwick:/"});
  app->backend->drain();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], (std::vector<std::string>{"tarnwick://auth?state=x"}));

  // A launch without links emits nothing.
  deep_link->receive_launch(handle, {"/bin/tarnwick"});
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

TEST(DeepLinkPlugin, DesktopFoldersFollowTheBaseDirectoryRules) {
  struct Case {
    std::optional<std::string> home, data, config;
    std::optional<DesktopFolders> expected;  // none: refused
  };
  const std::vector<Case> cases{
      {"/home/u", std::nullopt, std::nullopt,
       DesktopFolders{"/home/u/.local/share/applications", "/home/u/.config/mimeapps.list"}},
      {"/home/u", "/d", "/c", DesktopFolders{"/d/applications", "/c/mimeapps.list"}},
      // Relative values are ignored.
      {"/home/u", "rel", "", DesktopFolders{"/home/u/.local/share/applications", "/home/u/.config/mimeapps.list"}},
      {std::nullopt, "/d", "/c", DesktopFolders{"/d/applications", "/c/mimeapps.list"}},
      {std::nullopt, "/d", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    system::fake::FakeEnvironment environment;
    if (c.home) environment.set("HOME", *c.home);
    if (c.data) environment.set("XDG_DATA_HOME", *c.data);
    if (c.config) environment.set("XDG_CONFIG_HOME", *c.config);
    auto folders = default_desktop_folders(environment);
    ASSERT_EQ(folders.has_value(), c.expected.has_value()) << c.home.value_or("(no home)");
    if (!folders) continue;
    EXPECT_EQ(folders->applications, c.expected->applications);
    EXPECT_EQ(folders->mimeapps_list, c.expected->mimeapps_list);
  }
}

}  // namespace
}  // namespace tarnwick::framework
