#include "overlay/window_switching.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/framework/bridge_test_app.h"

namespace tarnwick::overlay {
namespace {

using framework::bridge_testing::BridgeApp;

struct Switching : ::testing::Test {
  BridgeApp test = BridgeApp::build();
  framework::AppHandle app = test.handle();

  void open_border() {
    framework::WindowSettings border;
    border.label = "border";
    border.focused = false;
    ASSERT_TRUE(app.create_window(border));
  }
  void open_main() { test.open("main"); }
  std::vector<std::string> requests(const std::string& label) { return test.backend->window(label)->requests; }
};

TEST_F(Switching, ShowMainWithoutBorderShowsUnminimisesAndFocusesMain) {
  open_main();
  test.backend->window("main")->visible = false;
  show_main_window(app);
  EXPECT_EQ(requests("main"), (std::vector<std::string>{"show", "unminimize", "focus"}));
  EXPECT_TRUE(test.backend->window("main")->visible);
}

TEST_F(Switching, TheBorderIsHiddenNotClosedAndComesBackWhenMainHides) {
  open_main();
  open_border();
  show_main_window(app);
  EXPECT_EQ(requests("border"), (std::vector<std::string>{"hide"}));
  EXPECT_FALSE(test.backend->window("border")->visible);
  EXPECT_FALSE(test.backend->window("border")->destroyed);

  hide_main_show_border(app);
  EXPECT_EQ(requests("main").back(), "hide");
  EXPECT_EQ(requests("border"), (std::vector<std::string>{"hide", "show"}));
  EXPECT_TRUE(test.backend->window("border")->visible);
  EXPECT_FALSE(test.backend->window("border")->focused) << "the border never takes the focus";
}

TEST_F(Switching, MissingWindowsAndFailedRequestsAreSkipped) {
  show_main_window(app);
  hide_main_show_border(app);  // neither window exists: nothing happens

  open_main();
  open_border();
  test.backend->window("border")->fail_next = "hide";
  test.backend->window("main")->fail_next = "show";
  show_main_window(app);
  EXPECT_EQ(requests("main"), (std::vector<std::string>{"show", "unminimize", "focus"}));
}

TEST_F(Switching, FromAnotherThreadTheRequestsAreQueuedWithoutWaiting) {
  open_main();
  open_border();
  // The worker ends while the main thread runs nothing, as when the main thread waits for that very
  // worker: waiting for the main thread here would never end.
  std::thread worker([app = app] { hide_main_show_border(app); });
  worker.join();
  EXPECT_TRUE(requests("border").empty());
  test.backend->drain();
  EXPECT_FALSE(test.backend->window("main")->visible);
  EXPECT_TRUE(test.backend->window("border")->visible);

  std::thread again([app = app] { show_main_window(app); });
  again.join();
  test.backend->drain();
  EXPECT_TRUE(test.backend->window("main")->visible);
  EXPECT_FALSE(test.backend->window("border")->visible);
}

}  // namespace
}  // namespace tarnwick::overlay
