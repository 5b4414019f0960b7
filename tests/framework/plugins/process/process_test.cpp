#include "framework/plugins/process/process.h"

#include <gtest/gtest.h>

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

TEST(ProcessPlugin, RestartGivesUpInOrderBeforeTheNewProcessStartsThenExits) {
  std::vector<std::string> steps;
  auto process = std::make_shared<ProcessPlugin>([&]() -> core::Result<void> {
    steps.push_back("relaunch");
    return core::ok();
  });
  process->give_up_before_restart([&] { steps.push_back("instance"); }, [&] { steps.push_back("instance back"); });
  process->give_up_before_restart([&] { steps.push_back("shortcuts"); }, [&] { steps.push_back("shortcuts back"); });
  auto app = TestApp::build({process});
  ASSERT_TRUE(app);
  EXPECT_TRUE(app->call("plugin:process|restart"));
  app->backend->drain();
  EXPECT_EQ(steps, (std::vector<std::string>{"instance", "shortcuts", "relaunch"}));
  EXPECT_TRUE(app->backend->quit_requested());
  EXPECT_EQ(app->backend->exit_status(), 0);
}

TEST(ProcessPlugin, AFailedRelaunchTakesEverythingBackAndKeepsTheProgramRunning) {
  std::vector<std::string> steps;
  auto process = std::make_shared<ProcessPlugin>([&]() -> core::Result<void> {
    steps.push_back("relaunch");
    return core::Error("restart: no such file");
  });
  process->give_up_before_restart([&] { steps.push_back("instance"); }, [&] { steps.push_back("instance back"); });
  process->give_up_before_restart([&] { steps.push_back("shortcuts"); }, [&] { steps.push_back("shortcuts back"); });
  auto app = TestApp::build({process});
  ASSERT_TRUE(app);
  auto answer = app->call("plugin:process|restart");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "restart: no such file");
  EXPECT_EQ(steps, (std::vector<std::string>{"instance", "shortcuts", "relaunch", "shortcuts back", "instance back"}));
  EXPECT_FALSE(app->backend->quit_requested());
}

}  // namespace
}  // namespace tarnwick::framework
