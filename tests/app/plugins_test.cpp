#include "app/plugins.h"

#include <gtest/gtest.h>

#include "framework/plugins/global_shortcut/fake/fake_global_shortcut_backend.h"
#include "framework/plugins/single_instance/fake/fake_single_instance.h"
#include "system/fake/fake_processes.h"
#include "tests/framework/plugin_test_app.h"

namespace tarnwick::app {
namespace {

using framework::testing_support::TestApp;

// The wired plugins on fake backends; `desktop` is the shortcut backend once the plugin has set up.
struct WiredPlugins {
  std::shared_ptr<framework::fake::FakeInstanceHub> hub = std::make_shared<framework::fake::FakeInstanceHub>();
  framework::fake::FakeGlobalShortcutBackend* desktop = nullptr;
  std::function<core::Result<void>()> relaunch;
  std::vector<std::vector<std::string>> second_launches;
  ProgramPlugins plugins;

  WiredPlugins() {
    plugins.single_instance = std::make_shared<framework::SingleInstancePlugin>(
        std::make_shared<framework::fake::FakeSingleInstance>(hub), framework::LaunchRequest{{"/bin/tarnwick"}, "/"},
        [this](framework::AppHandle&, std::vector<std::string> arguments, std::string) {
          second_launches.push_back(std::move(arguments));
        });
    plugins.deep_links = std::make_shared<framework::DeepLinkPlugin>(
        framework::DeepLinkOptions{{{"/bin/tarnwick"}, "/"}, std::nullopt, ""});
    plugins.process = std::make_shared<framework::ProcessPlugin>([this] { return relaunch(); });
    plugins.shortcuts = std::make_shared<framework::GlobalShortcutPlugin>(
        [this](framework::ShortcutEventHandler on_event)
            -> core::Result<std::unique_ptr<framework::GlobalShortcutBackend>> {
          auto backend = std::make_unique<framework::fake::FakeGlobalShortcutBackend>(std::move(on_event));
          desktop = backend.get();
          return std::unique_ptr<framework::GlobalShortcutBackend>(std::move(backend));
        },
        std::vector<framework::Shortcut>{*framework::parse_shortcut("super+alt+3")}, nullptr);
    wire_plugins(plugins);
  }

  core::Result<TestApp> build() {
    return TestApp::build({plugins.single_instance, plugins.deep_links, plugins.process, plugins.shortcuts});
  }
};

TEST(ProgramPlugins, ALaterLaunchReachesTheDeepLinksAndThenTheProgram) {
  WiredPlugins wired;
  auto app = wired.build();
  ASSERT_TRUE(app) << app.error().message;
  std::vector<core::json::Value> heard;
  auto handle = app->handle();
  wired.plugins.deep_links->on_open_url(handle, [&](const core::json::Value& links) { heard.push_back(links); });

  framework::fake::FakeSingleInstance second(wired.hub);
  auto claim = second.claim("com.tarnwick.desktop", {{"/bin/tarnwick", "tarnwick://auth?state=x"}, "/"}, nullptr);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->outcome, framework::InstanceClaim::Outcome::HandedOver);
  app->backend->drain();
  EXPECT_EQ(heard, std::vector<core::json::Value>{core::json::Value({"tarnwick://auth?state=x"})});
  EXPECT_EQ(wired.second_launches.size(), 1u);
}

TEST(ProgramPlugins, ARestartGivesTheInstanceAndTheShortcutsUpBeforeTheNewProcessStarts) {
  WiredPlugins wired;
  std::optional<framework::InstanceClaim::Outcome> new_process_claim;
  bool shortcut_free = false;
  wired.relaunch = [&]() -> core::Result<void> {
    framework::fake::FakeSingleInstance new_process(wired.hub);
    auto claim = new_process.claim("com.tarnwick.desktop", {}, nullptr);
    if (claim) new_process_claim = claim->outcome;
    shortcut_free = !wired.desktop->is_registered(*framework::parse_shortcut("super+alt+3"));
    return core::ok();
  };
  auto app = wired.build();
  ASSERT_TRUE(app) << app.error().message;
  ASSERT_TRUE(wired.plugins.shortcuts->is_registered(*framework::parse_shortcut("super+alt+3")));
  EXPECT_TRUE(app->call("plugin:process|restart"));
  app->backend->drain();
  EXPECT_EQ(new_process_claim, framework::InstanceClaim::Outcome::Primary);
  EXPECT_TRUE(shortcut_free);
  EXPECT_TRUE(app->backend->quit_requested());
}

// A restart whose new process doesn't start leaves the running program as it was: still the instance
// (a later launch is handed to it) and still holding its shortcuts.
TEST(ProgramPlugins, ARestartThatFailsToStartGivesTheInstanceAndTheShortcutsBack) {
  WiredPlugins wired;
  wired.relaunch = []() -> core::Result<void> { return core::Error("restart: could not start /bin/tarnwick"); };
  auto app = wired.build();
  ASSERT_TRUE(app) << app.error().message;
  const auto shortcut = *framework::parse_shortcut("super+alt+3");

  EXPECT_FALSE(app->call("plugin:process|restart"));
  app->backend->drain();
  EXPECT_FALSE(app->backend->quit_requested());
  EXPECT_TRUE(wired.desktop->is_registered(shortcut));
  EXPECT_TRUE(wired.plugins.shortcuts->is_registered(shortcut));

  framework::fake::FakeSingleInstance later(wired.hub);
  auto claim = later.claim("com.tarnwick.desktop", {{"/bin/tarnwick", "--later"}, "/"}, nullptr);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->outcome, framework::InstanceClaim::Outcome::HandedOver);
  app->backend->drain();
  ASSERT_EQ(wired.second_launches.size(), 1u);
  EXPECT_EQ(wired.second_launches[0], (std::vector<std::string>{"/bin/tarnwick", "--later"}));
}

// The first launch's link was acted on already; the restarted program must not see it again.
TEST(ProgramPlugins, ARestartStartsTheProgramWithoutThisLaunchsDeepLinks) {
  WiredPlugins wired;
  auto app = wired.build();
  ASSERT_TRUE(app) << app.error().message;
  auto processes = std::make_shared<system::fake::FakeProcesses>();
  processes->set_own_launch(
      {{"/bin/tarnwick", "tarnwick://auth?state=x&code=c", "--minimized", "tarnwick:no-slashes"}, "/"},
      "/opt/tarnwick/bin/tarnwick");
  const auto relaunch = relaunch_without_deep_links(processes, wired.plugins.deep_links);
  ASSERT_TRUE(relaunch());
  const auto started = processes->started();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "/opt/tarnwick/bin/tarnwick");
  EXPECT_EQ(started[0].arguments, (std::vector<std::string>{"--minimized", "tarnwick:no-slashes"}));
}

}  // namespace
}  // namespace tarnwick::app
