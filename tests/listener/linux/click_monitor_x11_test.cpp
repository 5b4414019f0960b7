// Real presses, injected with xdotool at the fixture app's controls, must reach the click channel at
// their global positions and in order; other buttons must not.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "listener/click_monitor.h"
#include "system/linux/xrecord_click_source.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::listener {
namespace {

using namespace std::chrono_literals;

void xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(ClickMonitorX11, LeftPressesAtTheirGlobalPositionsInOrder) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  auto app = test::launch_fixture_app();
  ASSERT_TRUE(app) << app.error().message;
  const auto button = (*app)->control("button");
  const auto check = (*app)->control("checkbox");
  ASSERT_TRUE(button && check);

  system::linux_impl::XRecordClickSource source;
  EXPECT_FALSE(source.running()) << "not started yet";
  auto [sender, receiver] = core::make_channel<ClickEvent>();
  auto installed = install_click_monitor(source, core::system_clock(), std::move(sender));
  ASSERT_TRUE(installed) << installed.error().message;
  EXPECT_TRUE(source.running());

  const auto before = core::system_clock().now();
  xdotool("mousemove " + std::to_string(button->center_x()) + " " + std::to_string(button->center_y()) + " click 1");
  xdotool("click 3");  // right button: ignored
  xdotool("mousemove " + std::to_string(check->center_x()) + " " + std::to_string(check->center_y()) +
          " mousedown 2 mouseup 2 click 1");
  std::vector<ClickEvent> events;
  const auto receive_until = [&](std::size_t count) {
    while (events.size() < count) {
      auto event = receiver.receive_for(core::system_clock(), 5s);
      if (!event) return;
      events.push_back(*event);
    }
  };
  // A double click is two presses. The second is made a pause after the first has reached the channel,
  // so after the server stamped it, however late a busy server carried it out; the pause is the double
  // click's own rhythm, not a wait.
  constexpr auto pause = 30ms;
  xdotool("mousemove 5 5 click 1");
  receive_until(3);
  ASSERT_EQ(events.size(), 3u);
  std::this_thread::sleep_for(pause);
  xdotool("click 1");
  receive_until(4);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].x, button->center_x());
  EXPECT_EQ(events[0].y, button->center_y());
  EXPECT_EQ(events[1].x, check->center_x());
  EXPECT_EQ(events[1].y, check->center_y());
  EXPECT_EQ(events[2].x, 5);
  EXPECT_EQ(events[3].y, 5);
  EXPECT_GE(events[0].at, before);
  for (std::size_t index = 1; index < events.size(); ++index) EXPECT_GT(events[index].at, events[index - 1].at);
  // Stamped as the server saw them, whenever they were read: the double click's presses lie at least
  // the pause apart (whole milliseconds on the server's clock).
  EXPECT_GE(events[3].at - events[2].at, pause - 1ms);
  // Nothing else arrives: the right and middle presses and every release were filtered out.
  EXPECT_FALSE(receiver.receive_for(core::system_clock(), 300ms));
}

}  // namespace
}  // namespace tarnwick::listener
