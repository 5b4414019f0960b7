#include "framework/plugins/single_instance/single_instance.h"

#include <gtest/gtest.h>

#include "framework/plugins/single_instance/fake/fake_single_instance.h"
#include "tests/framework/plugin_test_app.h"

namespace tarnwick::framework {
namespace {

using testing_support::TestApp;

struct SecondLaunch {
  std::vector<std::string> arguments;
  std::string working_directory;
};

TEST(SingleInstancePlugin, ALaterLaunchEndsAndItsArgumentsReachTheFirstOnItsMainThread) {
  auto hub = std::make_shared<fake::FakeInstanceHub>();
  std::vector<SecondLaunch> heard;
  auto first = TestApp::build({std::make_shared<SingleInstancePlugin>(
      std::make_shared<fake::FakeSingleInstance>(hub), LaunchRequest{{"/bin/tarnwick"}, "/"},
      [&](AppHandle& app, std::vector<std::string> arguments, std::string working_directory) {
        EXPECT_TRUE(app.on_main_thread());
        heard.push_back({std::move(arguments), std::move(working_directory)});
      })});
  ASSERT_TRUE(first) << first.error().message;

  bool ended = false;
  auto second = TestApp::build({std::make_shared<SingleInstancePlugin>(
      std::make_shared<fake::FakeSingleInstance>(hub), LaunchRequest{{"/bin/tarnwick", "--x"}, "/home/u"}, nullptr,
      [&] { ended = true; })});
  EXPECT_TRUE(ended);
  EXPECT_FALSE(second);  // the process would have ended; the build goes no further

  EXPECT_TRUE(heard.empty());  // queued for the main thread
  first->backend->drain();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].arguments, (std::vector<std::string>{"/bin/tarnwick", "--x"}));
  EXPECT_EQ(heard[0].working_directory, "/home/u");
}

// The program claims before it builds anything: a later launch ends there, and what it handed over
// waits for the first's main thread.
TEST(SingleInstancePlugin, AnEarlyClaimEndsALaterLaunchBeforeItsBuildAndItsLaunchWaitsForTheFirstsBuild) {
  auto hub = std::make_shared<fake::FakeInstanceHub>();
  std::vector<SecondLaunch> heard;
  auto first_plugin = std::make_shared<SingleInstancePlugin>(
      std::make_shared<fake::FakeSingleInstance>(hub), LaunchRequest{{"/bin/tarnwick"}, "/"},
      [&](AppHandle& app, std::vector<std::string> arguments, std::string working_directory) {
        EXPECT_TRUE(app.on_main_thread());
        heard.push_back({std::move(arguments), std::move(working_directory)});
      },
      [] { ADD_FAILURE() << "the first instance handed over"; });
  first_plugin->claim_early("com.tarnwick.desktop");

  bool ended = false;
  auto second_plugin = std::make_shared<SingleInstancePlugin>(
      std::make_shared<fake::FakeSingleInstance>(hub), LaunchRequest{{"/bin/tarnwick", "tarnwick://record"}, "/home/u"},
      nullptr, [&] { ended = true; });
  second_plugin->claim_early("com.tarnwick.desktop");
  EXPECT_TRUE(ended);
  EXPECT_FALSE(TestApp::build({second_plugin}));  // the process would have ended before its build

  // The first's build claims nothing more (a second claim would be a launch of its own), and the launch
  // heard before it reaches the callback on the main thread.
  auto first = TestApp::build({first_plugin});
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_TRUE(heard.empty());
  first->backend->drain();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].arguments, (std::vector<std::string>{"/bin/tarnwick", "tarnwick://record"}));
  EXPECT_EQ(heard[0].working_directory, "/home/u");
}

TEST(SingleInstancePlugin, AFailedClaimLetsTheProgramRunAlone) {
  auto backend = std::make_shared<fake::FakeSingleInstance>();
  backend->fail_next_claim(core::Error("XDG_RUNTIME_DIR is not set", core::ErrorCode::Unavailable));
  bool ended = false;
  auto app = TestApp::build(
      {std::make_shared<SingleInstancePlugin>(backend, LaunchRequest{}, nullptr, [&] { ended = true; })});
  EXPECT_TRUE(app) << app.error().message;
  EXPECT_FALSE(ended);
}

TEST(SingleInstancePlugin, ReleaseLetsANewProcessLead) {
  auto hub = std::make_shared<fake::FakeInstanceHub>();
  auto plugin =
      std::make_shared<SingleInstancePlugin>(std::make_shared<fake::FakeSingleInstance>(hub), LaunchRequest{}, nullptr);
  auto app = TestApp::build({plugin});
  ASSERT_TRUE(app);
  plugin->release();
  fake::FakeSingleInstance next(hub);
  auto claim = next.claim("com.tarnwick.desktop", {}, nullptr);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->outcome, InstanceClaim::Outcome::Primary);
}

}  // namespace
}  // namespace tarnwick::framework
