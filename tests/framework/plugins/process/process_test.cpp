#include "framework/plugins/process/process.h"

#include <gtest/gtest.h>

#include "framework/plugins/global_shortcut/fake/fake_global_shortcut_backend.h"
#include "framework/plugins/single_instance/fake/fake_single_instance.h"
#include "framework/plugins/global_shortcut/global_shortcut.h"
#include "framework/plugins/single_instance/single_instance.h"
#include "tests/framework/plugin_test_app.h"

namespace tarnwick::framework {
namespace {

using testing_support::TestApp;

TEST(ProcessPlugin, ExitEndsTheLoopWithTheGivenStatus) {
  auto app = TestApp::build({std::make_shared<ProcessPlugin>(nullptr)});
  ASSERT_TRUE(app);
  EXPECT_FALSE(app->call("plugin:process|exit", {{"code", "three"}}));
  EXPECT_FALSE(app->backend->quit_requested());
  EXPECT_TRUE(app->call("plugin:process|exit", {{"code", 3}}));
  app->backend->drain();
  EXPECT_TRUE(app->backend->quit_requested());
  EXPECT_EQ(app->backend->exit_status(), 3);
}

TEST(ProcessPlugin, RestartGivesTheInstanceAndTheShortcutsUpBeforeTheNewProcessStarts) {
  auto hub = std::make_shared<fake::FakeInstanceHub>();
  fake::FakeGlobalShortcutBackend* desktop = nullptr;
  std::optional<InstanceClaim::Outcome> new_process_claim;
  bool shortcut_free = false;
  auto relaunch = [&]() -> core::Result<void> {
    fake::FakeSingleInstance new_process(hub);
    auto claim = new_process.claim("com.tarnwick.desktop", {}, nullptr);
    if (claim) new_process_claim = claim->outcome;
    shortcut_free = !desktop->is_registered(*parse_shortcut("super+alt+3"));
    return core::ok();
  };
  auto shortcuts = std::make_shared<GlobalShortcutPlugin>(
      [&](ShortcutEventHandler on_event) -> core::Result<std::unique_ptr<GlobalShortcutBackend>> {
        auto backend = std::make_unique<fake::FakeGlobalShortcutBackend>(std::move(on_event));
        desktop = backend.get();
        return std::unique_ptr<GlobalShortcutBackend>(std::move(backend));
      },
      std::vector<Shortcut>{*parse_shortcut("super+alt+3")}, nullptr);
  auto app = TestApp::build(
      {std::make_shared<SingleInstancePlugin>(std::make_shared<fake::FakeSingleInstance>(hub), LaunchRequest{}, nullptr),
       std::make_shared<ProcessPlugin>(relaunch), shortcuts});
  ASSERT_TRUE(app);
  ASSERT_TRUE(shortcuts->is_registered(*parse_shortcut("super+alt+3")));
  EXPECT_TRUE(app->call("plugin:process|restart"));
  app->backend->drain();
  EXPECT_EQ(new_process_claim, InstanceClaim::Outcome::Primary);
  EXPECT_TRUE(shortcut_free);
  EXPECT_TRUE(app->backend->quit_requested());
  EXPECT_EQ(app->backend->exit_status(), 0);
}

TEST(ProcessPlugin, AFailedRelaunchKeepsTheProgramRunning) {
  auto app = TestApp::build(
      {std::make_shared<ProcessPlugin>([]() -> core::Result<void> { return core::Error("restart: no such file"); })});
  ASSERT_TRUE(app);
  auto answer = app->call("plugin:process|restart");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "restart: no such file");
  EXPECT_FALSE(app->backend->quit_requested());
}

}  // namespace
}  // namespace tarnwick::framework
