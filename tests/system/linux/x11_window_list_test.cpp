// The window list against real clients: the GTK fixture (which names its own pid) and xmessage (a plain
// Xt client that does not, so its pid must come from the X-Resource extension).

#include "system/linux/x11_window_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "core/json.h"
#include "tests/support/eventually.h"
#include "tests/support/private_x_server.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::system::linux_impl {
namespace {

using namespace std::chrono_literals;

// The front-most window at a point, polled until `accept` likes it (windows take a moment to map).
template <typename Accept>
std::optional<WindowInfo> wait_for_window_at(X11WindowList& windows, Point point, Accept accept) {
  std::optional<WindowInfo> front;
  test::eventually(
      [&] {
        auto found = windows.windows_at(point);
        if (found && !found->empty() && accept(found->front())) front = found->front();
        return front.has_value();
      },
      5s);
  return front;
}

// An override-redirect window at root pixel (900, 100), 120×80, as a popup of this process.
Window map_popup(Display* display) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window popup = XCreateWindow(display, DefaultRootWindow(display), 900, 100, 120, 80, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapRaised(display, popup);
  XSync(display, False);
  return popup;
}

TEST(X11WindowList, NamesTheFixtureWindowAndItsPidAtAPoint) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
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
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  auto message =
      test::SpawnedProcess::start({"/usr/bin/xmessage", "-geometry", "300x120+700+400", "-name", "probe", "hello"});
  ASSERT_TRUE(message) << message.error().message;

  X11WindowList windows;
  auto window = wait_for_window_at(windows, {850, 470},
                                   [&](const WindowInfo& info) { return info.owner_pid == (*message)->pid(); });
  ASSERT_TRUE(window) << "no window of xmessage at the point";
  EXPECT_EQ(window->owner_name, "xmessage");
  EXPECT_EQ(window->app_class, "Xmessage");

  // Once the client is gone, so is its window.
  message->reset();
  EXPECT_TRUE(test::eventually(
      [&] {
        auto found = windows.windows_at({850, 470});
        return found && std::none_of(found->begin(), found->end(),
                                     [&](const WindowInfo& info) { return info.id == window->id; });
      },
      5s));
}

TEST(X11WindowList, MarksOurOwnPopupsAsOwnWindowsInFront) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_NE(display, nullptr);
  const Window popup = map_popup(display.get());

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

// Work that has just read the displays hands them to the walk, which places the windows by them: the
// primary display's top-left pixel is where points start.
TEST(X11WindowList, PlacesWindowsByTheDisplaysItIsGiven) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_NE(display, nullptr);
  const Window popup = map_popup(display.get());

  X11WindowList windows;
  ASSERT_TRUE(wait_for_window_at(windows, {960, 140}, [&](const WindowInfo& info) { return info.id == popup; }));
  const std::vector<DisplayDescription> displays{{8, std::nullopt, {-300, -50, 300, 700}, {0, 0, 300, 700}, false},
                                                 {7, std::nullopt, {0, 0, 1000, 700}, {300, 50, 1000, 700}, true}};
  auto at_point = windows.windows_at({660, 90}, displays);
  auto listed = windows.list_windows(displays);
  XDestroyWindow(display.get(), popup);
  XSync(display.get(), False);
  for (const auto* found : {&at_point, &listed}) {
    ASSERT_TRUE(*found) << found->error().message;
    auto window = std::find_if((*found)->begin(), (*found)->end(), [&](const auto& info) { return info.id == popup; });
    ASSERT_NE(window, (*found)->end());
    EXPECT_EQ(window->bounds, (Rect{600, 50, 120, 80}));
  }
  ASSERT_TRUE(at_point);
  EXPECT_EQ(at_point->front().id, popup) << "the front-most window at the point";
}

// Old X clients name their windows in Latin-1 (STRING) or COMPOUND_TEXT, and any client can set bytes
// that are not UTF-8; the list hands on valid UTF-8 only, which the JSON writer accepts.
TEST(X11WindowList, TitlesAndClassesArriveAsValidUtf8) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_NE(display, nullptr);
  Display* x = display.get();
  const Atom string_type = XA_STRING;
  const Atom compound_text = XInternAtom(x, "COMPOUND_TEXT", False);
  const Atom utf8_string = XInternAtom(x, "UTF8_STRING", False);
  const Atom net_wm_name = XInternAtom(x, "_NET_WM_NAME", False);
  struct Case {
    const char* name;
    Atom wm_name_type;
    std::string wm_name;
    std::optional<std::string> net_wm_name;
    std::string expected;
  };
  const Case cases[] = {
      {"Latin-1 STRING", string_type, "Caf\xe9 \xabmen\xfc\xbb", std::nullopt, "Caf\u00e9 \u00abmen\u00fc\u00bb"},
      {"COMPOUND_TEXT", compound_text, "R\xe9sum\xe9", std::nullopt, "R\u00e9sum\u00e9"},
      {"UTF8_STRING in WM_NAME", utf8_string, "Gr\xc3\xbc\xc3\x9f", std::nullopt, "Gr\u00fc\u00df"},
      {"_NET_WM_NAME first", string_type, "Caf\xe9", std::string("Caf\xc3\xa9 \xe2\x9c\x93"), "Caf\u00e9 \u2713"},
      {"malformed _NET_WM_NAME", string_type, "x", std::string("ok\xff\xc3"), "ok\ufffd\ufffd"},
  };
  const std::string latin1_class = "Fen\xeatre";
  XClassHint hint{const_cast<char*>("instance"), const_cast<char*>(latin1_class.c_str())};
  X11WindowList windows;
  int left = 100;
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window = XCreateWindow(x, DefaultRootWindow(x), left, 500, 60, 60, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWOverrideRedirect, &attributes);
    XChangeProperty(x, window, XA_WM_NAME, test_case.wm_name_type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(test_case.wm_name.data()),
                    static_cast<int>(test_case.wm_name.size()));
    if (test_case.net_wm_name)
      XChangeProperty(x, window, net_wm_name, utf8_string, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(test_case.net_wm_name->data()),
                      static_cast<int>(test_case.net_wm_name->size()));
    XSetClassHint(x, window, &hint);
    XMapRaised(x, window);
    XSync(x, False);
    const Point point{static_cast<double>(left + 30), 530};
    auto found = wait_for_window_at(windows, point, [&](const WindowInfo& info) { return info.id == window; });
    XDestroyWindow(x, window);
    XSync(x, False);
    left += 80;
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, test_case.expected);
    EXPECT_EQ(found->app_class, "Fen\u00eatre");
    EXPECT_NO_THROW((void)core::json::write(core::json::Value{{"title", *found->title}, {"app", found->owner_name}}));
  }
}

// Without a window manager there is no client list: the root's children are the stacking order and the
// top-level windows are the clients themselves. A private X server shows that.
TEST(X11WindowList, WalksTheRootChildrenWithoutAWindowManager) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  auto server = test::PrivateXServer::start();
  ASSERT_TRUE(server) << server.error().message;
  const std::string name = (*server)->name();

  // Each test runs in a process of its own, so pointing this one at the private server is contained.
  const std::string previous = std::getenv("DISPLAY");
  setenv("DISPLAY", name.c_str(), 1);
  auto lower =
      test::SpawnedProcess::start({"/usr/bin/xmessage", "-display", name, "-geometry", "300x200+100+100", "lower"});
  ASSERT_TRUE(lower) << lower.error().message;
  // The upper window must be mapped after the lower one, so that it is stacked above it.
  ASSERT_TRUE(test::eventually([] {
    auto listed = X11WindowList().windows_at({120, 120});
    return listed && !listed->empty();
  })) << "the lower window was not mapped";
  auto upper =
      test::SpawnedProcess::start({"/usr/bin/xmessage", "-display", name, "-geometry", "200x100+150+150", "upper"});
  ASSERT_TRUE(upper) << upper.error().message;

  std::vector<WindowInfo> found;
  {
    X11WindowList windows;
    test::eventually(
        [&] {
          auto listed = windows.windows_at({200, 200});
          if (listed) found = *listed;
          return found.size() >= 2;
        },
        5s);
  }
  setenv("DISPLAY", previous.c_str(), 1);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].owner_pid, (*upper)->pid());
  EXPECT_EQ(found[1].owner_pid, (*lower)->pid());
  // No frame around it, only the 1-pixel X border that Xt gives its windows.
  EXPECT_EQ(found[0].bounds, (Rect{150, 150, 202, 102}));
  EXPECT_EQ(found[0].layer, window_layer::normal);
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
