#include <gtest/gtest.h>

#include <thread>

#include "app/config_thread.h"
#include "app/handlers.h"
#include "app/panic_hook.h"
#include "core/thread.h"
#include "tests/framework/bridge_test_app.h"

namespace tarnwick::app {
namespace {

using framework::bridge_testing::BridgeApp;

TEST(ConfigThreadDeathTest, APanickingBuilderGivesTheReportThenTheFixedLineAndStatus101) {
  install_panic_hook();
  EXPECT_EXIT(build_context_on_config_thread([]() -> framework::AppContext { core::panic("no context"); }),
              ::testing::ExitedWithCode(101),
              "^PANIC on thread app-context: panicked at [^\n]*start_test.cpp:[0-9]+:[0-9]+:\nno context\n"
              "(.|\n)*error: the generated application context panicked during its creation\n$");
}

TEST(ConfigThread, BuildsTheContextOnItsOwnNamedThread) {
  std::string thread_name;
  auto context = build_context_on_config_thread([&] {
    thread_name = core::thread_report_name();
    framework::AppContext built;
    built.config.product_name = "built";
    return built;
  });
  EXPECT_EQ(context.config.product_name, "built");
  EXPECT_EQ(thread_name, "app-context");
}

TEST(PanicHook, NamesTheThreadAndAlwaysCarriesABacktrace) {
  install_panic_hook();
  struct Case {
    const char* thread;
    const char* expected;
  };
  for (const Case c : {Case{nullptr, "PANIC on thread main: "},
                       Case{"capture-worker", "PANIC on thread capture-worker: "}, Case{"", "PANIC on thread ?: "}}) {
    std::string report;
    auto run = [&] {
      if (c.thread && *c.thread) core::set_current_thread_name(c.thread);
      ::testing::internal::CaptureStderr();
      core::run_guarded([] { core::panic("boom"); });
      report = ::testing::internal::GetCapturedStderr();
    };
    if (c.thread) {
      std::thread(run).join();
    } else {
      run();
    }
    EXPECT_EQ(report.rfind(c.expected, 0), 0u) << report;
    EXPECT_NE(report.find(":\nboom\n"), std::string::npos) << report;
    EXPECT_NE(report.find("   0: "), std::string::npos) << "no backtrace in " << report;
  }
}

struct Handlers : ::testing::Test {
  BridgeApp test = BridgeApp::build([](framework::AppBuilder& builder) { builder.on_window_event(on_window_event); });
  framework::AppHandle app = test.handle();

  void SetUp() override {
    test.open("main");
    framework::WindowSettings border;
    border.label = "border";
    border.focused = false;
    border.visible = false;
    ASSERT_TRUE(app.create_window(border));
  }
};

TEST_F(Handlers, ClosingTheMainWindowHidesItAndShowsTheBorder) {
  test.backend->request_close("main");
  ASSERT_TRUE(app.get_window("main"));
  EXPECT_FALSE(test.backend->window("main")->visible);
  EXPECT_TRUE(test.backend->window("border")->visible);

  test.backend->request_close("border");  // other windows close as usual
  EXPECT_FALSE(app.get_window("border"));
}

TEST_F(Handlers, ReopenShowsTheMainWindowEvenWhenVisible) {
  ASSERT_TRUE(app.get_window("border")->show());
  on_run_event(app, framework::RunEvent{framework::RunEventKind::Reopen, true, 0});
  EXPECT_EQ(test.backend->window("main")->requests, (std::vector<std::string>{"show", "unminimize", "focus"}));
  EXPECT_FALSE(test.backend->window("border")->visible);
  on_run_event(app, framework::RunEvent{framework::RunEventKind::Ready, false, 0});
  EXPECT_EQ(test.backend->window("main")->requests.size(), 3u);
}

TEST_F(Handlers, ASecondLaunchBringsTheMainWindowUnlessItCarriesALink) {
  const std::vector<std::vector<std::string>> leave_alone = {{"/usr/bin/tarnwick-desktop", "tarnwick://auth?state=x"}};
  const std::vector<std::vector<std::string>> bring_forward = {{"/usr/bin/tarnwick-desktop"},
                                                               {"/usr/bin/tarnwick-desktop", "/home/me/file.txt"},
                                                               {"/usr/bin/tarnwick-desktop", "TARNWICK://auth"},
                                                               {"/usr/bin/tarnwick-desktop", "tarnwick:/"}};
  for (const auto& arguments : leave_alone) {
    on_second_instance(app, arguments, "/");
    EXPECT_TRUE(test.backend->window("main")->requests.empty()) << arguments.back();
  }
  for (const auto& arguments : bring_forward) {
    test.backend->window("main")->requests.clear();
    on_second_instance(app, arguments, "/");
    EXPECT_EQ(test.backend->window("main")->requests.size(), 3u) << arguments.back();
  }
}

}  // namespace
}  // namespace tarnwick::app
