// The window list against real clients: the GTK fixture (which names its own pid) and xmessage (a plain
// Xt client that does not, so its pid must come from the X-Resource extension).

#include "system/linux/x11_window_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "tests/support/spawned_process.h"

#include <unistd.h>

#include <X11/Xlib.h>

namespace tarnwick::system::linux_impl {
namespace {

using namespace std::chrono_literals;

// The front-most window at a point, polled until `accept` likes it (windows take a moment to map).
template <typename Accept>
std::optional<WindowInfo> wait_for_window_at(X11WindowList& windows, Point point, Accept accept) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto found = windows.windows_at(point);
    if (found && !found->empty() && accept(found->front())) return found->front();
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

TEST(X11WindowList, NamesTheFixtureWindowAndItsPidAtAPoint) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test desktop";
  auto app = test::launch_fixture_app();
  ASSERT_TRUE(app) << app.error().message;
  const auto button = (*app)->control("button");
  ASSERT_TRUE(button);

  X11WindowList windows;
  const Point point{static_cast<double>(button->center_x()), static_cast<double>(button->center_y())};
  auto window = wait_for_window_at(windows, point, [](const WindowInfo&) { return true; });
  ASSERT_TRUE(window);
  EXPECT_EQ(window->owner_pid, (*app)->pid());
  EXPECT_EQ(window->title, "Tarnwick Fixture");
  EXPECT_EQ(window->layer, window_layer::normal);
  EXPECT_FALSE(window->own_window);
  EXPECT_TRUE(window->bounds.contains(point));
  // The frame counts: its bounds reach above the client area, over the title bar.
  EXPECT_LT(window->bounds.y, button->y);

  auto listed = windows.list_windows();
  ASSERT_TRUE(listed);
  bool present = false;
  for (const auto& entry : *listed) present |= entry.id == window->id;
  EXPECT_TRUE(present);
}

TEST(X11WindowList, FindsThePidOfClientsThatDoNotNameIt) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test desktop";
  auto message = test::SpawnedProcess::start({"/usr/bin/xmessage", "-geometry", "300x120+700+400", "-name", "probe", "hello"});
  ASSERT_TRUE(message) << message.error().message;

  X11WindowList windows;
  auto window = wait_for_window_at(windows, {850, 470},
                                   [&](const WindowInfo& info) { return info.owner_pid == (*message)->pid(); });
  ASSERT_TRUE(window) << "no window of xmessage at the point";
  EXPECT_EQ(window->owner_name, "xmessage");
  EXPECT_EQ(window->app_class, "Xmessage");

  // Once the client is gone, so is its window.
  message->reset();
  bool gone = false;
  for (int attempt = 0; attempt < 100 && !gone; ++attempt) {
    auto found = windows.windows_at({850, 470});
    ASSERT_TRUE(found);
    gone = std::none_of(found->begin(), found->end(), [&](const WindowInfo& info) { return info.id == window->id; });
    if (!gone) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(gone);
}

TEST(X11WindowList, MarksOurOwnPopupsAsOwnWindowsInFront) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test desktop";
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_NE(display, nullptr);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window popup = XCreateWindow(display.get(), DefaultRootWindow(display.get()), 900, 100, 120, 80, 0,
                                     CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapRaised(display.get(), popup);
  XSync(display.get(), False);

  X11WindowList windows;
  auto window = wait_for_window_at(windows, {960, 140}, [&](const WindowInfo& info) { return info.id == popup; });
  XDestroyWindow(display.get(), popup);
  XSync(display.get(), False);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->own_window);
  EXPECT_EQ(window->owner_pid, getpid());  // from the X-Resource extension: we never set _NET_WM_PID
  EXPECT_EQ(window->layer, window_layer::popup);
  EXPECT_EQ(window->bounds, (Rect{900, 100, 120, 80}));
  EXPECT_FALSE(window->title);
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
