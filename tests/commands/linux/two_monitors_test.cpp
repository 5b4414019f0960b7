// Two displays side by side on one 3840 x 1080 screen, the main one (the one listed first, which the X
// server does not flag as primary) on the right, so that global points begin at root pixel 1920: the
// program's windows, a capture with its border and the region selector on the real desktop backends.
// Runs on a test desktop of its own with that screen (TARNWICK_TEST_SCREEN); the monitors are set here.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "auth/account.h"
#include "commands/selector_commands.h"
#include "commands/selector_display.h"
#include "core/channel.h"
#include "core/manual_clock.h"
#include "core/thread.h"
#include "description/element_description.h"
#include "geometry/displays.h"
#include "listener/click_monitor.h"
#include "overlay/border.h"
#include "overlay/countdown.h"
#include "overlay/overlay_slots.h"
#include "session/capture_services.h"
#include "session/capture_worker.h"
#include "session/recorder.h"
#include "system/click_source.h"
#include "system/display_provider.h"
#include "system/linux/atspi_accessibility.h"
#include "system/linux/linux_services.h"
#include "system/linux/x11_window_list.h"
#include "system/linux/xrecord_click_source.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/framework/gtk_app_run.h"
#include "tests/overlay/parked_overlay_threads.h"
#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

// X11 last: its macros (None, Status, ...) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::system {

// Readable failures.
void PrintTo(const PixelRect& box, std::ostream* out) { *out << box.x << "," << box.y << " " << box.w << "x" << box.h; }
void PrintTo(const Rect& rect, std::ostream* out) { *out << rect.x << "," << rect.y << " " << rect.w << "x" << rect.h; }
void PrintTo(const Point& point, std::ostream* out) { *out << point.x << "," << point.y; }

}  // namespace tarnwick::system

namespace tarnwick::commands {
namespace {

using namespace std::chrono_literals;

constexpr const char* plain_page = "<html><body style=\"margin:0;background:#3060c0\"></body></html>";
// Root pixels of the two monitors: the main one is listed first.
constexpr system::PixelRect main_display{1920, 0, 1920, 1080};
constexpr system::PixelRect other_display{0, 0, 1920, 1080};
// Where the second fixture goes on the main display (the first stays at its own place on the other).
constexpr int right_fixture_x = 2600, right_fixture_y = 300;

struct XDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using XDisplayPtr = std::unique_ptr<Display, XDisplayCloser>;

bool run_tool(const std::string& command) { return std::system(command.c_str()) == 0; }

system::Point global(int root_x, int root_y) { return {double(root_x - main_display.x), double(root_y)}; }

// A window's place on the root; with `frame`, the outermost ancestor below the root (the frame the
// window manager drew), else the window itself. None unless it is viewable.
std::optional<system::PixelRect> root_box(Display* display, std::uint64_t id, bool frame = false) {
  ::Window window = static_cast<::Window>(id);
  const ::Window root = DefaultRootWindow(display);
  while (frame) {
    ::Window root_return = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root_return, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    window = parent;
  }
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  const int border = attributes.border_width;
  return system::PixelRect{x - border, y - border, static_cast<std::uint32_t>(attributes.width + 2 * border),
                           static_cast<std::uint32_t>(attributes.height + 2 * border)};
}

system::PixelRect widened(system::PixelRect box, int by) {
  return {box.x - by, box.y - by, box.w + 2 * static_cast<std::uint32_t>(by),
          box.h + 2 * static_cast<std::uint32_t>(by)};
}

// The share of `shot`'s pixels that look as the root does now at `area` (what the shot is of).
double share_as_on_screen(Display* display, const system::RgbaImage& shot, system::PixelRect area) {
  if (shot.width != area.w || shot.height != area.h) return 0;
  XImage* screen = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.w, area.h, AllPlanes, ZPixmap);
  if (!screen) return 0;
  std::size_t alike = 0;
  for (std::uint32_t y = 0; y < area.h; ++y)
    for (std::uint32_t x = 0; x < area.w; ++x) {
      const unsigned long pixel = XGetPixel(screen, static_cast<int>(x), static_cast<int>(y));
      const std::uint8_t* shown = shot.pixels.data() + (std::size_t{y} * shot.width + x) * 4;
      const int red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
      if (std::abs(red - shown[0]) <= 16 && std::abs(green - shown[1]) <= 16 && std::abs(blue - shown[2]) <= 16)
        ++alike;
    }
  XDestroyImage(screen);
  return double(alike) / (double(area.w) * area.h);
}

class TwoMonitors : public testing::Test {
 protected:
  void SetUp() override {
    display.reset(XOpenDisplay(nullptr));
    TARNWICK_NEEDS(display != nullptr, "an X display");
    TARNWICK_NEEDS(DisplayWidth(display.get(), DefaultScreen(display.get())) == 3840 &&
                       DisplayHeight(display.get(), DefaultScreen(display.get())) == 1080,
                   "3840 x 1080 screen");
    // Setting the same monitors again changes nothing.
    ASSERT_TRUE(
        run_tool("xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 screen >/dev/null && "
                 "xrandr --setmonitor LEFT 1920/508x1080/286+0+0 none >/dev/null"));
    auto listed = services.displays->list_displays();
    ASSERT_TRUE(listed && listed->size() == 2) << "xrandr did not set the two monitors";
    ASSERT_EQ((*listed)[0].pixels, main_display);
    ASSERT_EQ((*listed)[0].bounds, (system::Rect{0, 0, 1920, 1080}));
    ASSERT_EQ((*listed)[1].bounds, (system::Rect{-1920, 0, 1920, 1080}));
    main_id = (*listed)[0].id;
    other_id = (*listed)[1].id;
    commands::forget_selector_display();
    // The accessibility helper of the build, not one beside this test's executable.
    services.accessibility = std::make_shared<system::linux_impl::AtspiAccessibility>(TARNWICK_ACCESSIBILITY_HELPER);
    account = std::make_shared<auth::Account>(auth::AccountServices::from(services, clock));
    account->current_session().install(auth::AuthSession{});
  }

  // Runs `body` on a thread of its own while the GTK loop runs here; the main window is there, hidden.
  void with_app(const std::function<void(const framework::AppHandle&)>& body) {
    framework::AppContext context = framework::bridge_testing::bridge_context();
    context.config.windows.front().visible = false;
    context.assets = std::make_shared<framework::bridge_testing::MapAssets>(
        std::map<std::string, std::string>{{"/index.html", plain_page}});
    framework::bridge_testing::run_on_gtk(std::move(context), [&](const framework::AppHandle& app) {
      body(app);
      overlay::hide_border(app);
      close_selector_window(app);
    });
  }

  std::optional<system::PixelRect> box_of(const framework::AppHandle& app, const std::string& label,
                                          bool frame = false) {
    auto window = app.get_window(label);
    if (!window) return std::nullopt;
    auto id = window->native_id();
    if (!id) return std::nullopt;
    return root_box(display.get(), *id, frame);
  }

  // Two fixtures: one where it opens, on the other display, one moved onto the main display.
  void open_fixtures() {
    auto left = test::launch_fixture_app();
    ASSERT_TRUE(left) << left.error().message;
    left_fixture = std::move(*left);
    auto right = test::launch_fixture_app();
    ASSERT_TRUE(right) << right.error().message;
    right_fixture = std::move(*right);
    auto window = fixture_window(*right_fixture);
    ASSERT_TRUE(window);
    const std::uint32_t id = window->id;
    ASSERT_TRUE(run_tool("xdotool windowmove " + std::to_string(id) + " " + std::to_string(right_fixture_x) + " " +
                         std::to_string(right_fixture_y)));
    std::optional<system::WindowInfo> moved;
    ASSERT_TRUE(test::eventually([&] {
      moved = fixture_window(*right_fixture);
      return moved && moved->bounds != window->bounds;
    })) << "the fixture did not move";
    right_offset_x = int(moved->bounds.x - window->bounds.x);
    right_offset_y = int(moved->bounds.y - window->bounds.y);
    // Both join the accessibility bus a moment after their windows show.
    for (auto* fixture : {left_fixture.get(), right_fixture.get()}) {
      const auto button = control(*fixture, "button");
      const system::Point point = global(button.center_x(), button.center_y());
      ASSERT_TRUE(test::eventually(
          [&] {
            return description::describe_element_at(*services.accessibility, fixture->pid(), point.x, point.y).kind ==
                   description::ElementDescription::Kind::Text;
          },
          30s))
          << "a fixture does not show on the accessibility bus";
    }
  }

  std::optional<system::WindowInfo> fixture_window(const test::SpawnedProcess& fixture) {
    auto listed = services.windows->list_windows();
    if (!listed) return std::nullopt;
    for (const auto& window : *listed)
      if (window.owner_pid == fixture.pid()) return window;
    return std::nullopt;
  }

  // A fixture's control where it is now, in root pixels.
  test::ScreenBox control(const test::SpawnedProcess& fixture, const std::string& name) const {
    test::ScreenBox box = *fixture.control(name);
    if (&fixture == right_fixture.get()) {
      box.x += right_offset_x;
      box.y += right_offset_y;
    }
    return box;
  }

  XDisplayPtr display;
  core::ManualClock clock;
  system::Services services = system::linux_impl::make_linux_services();
  std::shared_ptr<auth::Account> account;
  std::uint32_t main_id = 0;
  std::uint32_t other_id = 0;
  std::unique_ptr<test::SpawnedProcess> left_fixture;
  std::unique_ptr<test::SpawnedProcess> right_fixture;
  int right_offset_x = 0, right_offset_y = 0;
};

TEST_F(TwoMonitors, WindowsArePlacedAndReadInGlobalPointsOnEitherDisplay) {
  struct Case {
    const char* what;
    bool framed;  // managed and decorated, like the main window; else an overlay
    system::Point place;
  };
  const Case cases[] = {
      {"an overlay on the main display", false, {100, 120}},
      {"an overlay on the other display", false, {-1800, 200}},
      {"an overlay across both", false, {-150, 40}},
      {"a framed window on the other display", true, {-1500, 300}},
      {"a framed window on the main display", true, {700, 200}},
  };
  with_app([&](const framework::AppHandle& app) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      framework::WindowSettings settings;
      settings.label = "probe";
      settings.x = c.place.x;
      settings.y = c.place.y;
      settings.width = 300;
      settings.height = 200;
      settings.resizable = false;
      settings.decorations = c.framed;
      settings.unmanaged = !c.framed;
      settings.excluded_from_capture = !c.framed;
      settings.focused = false;
      auto window = app.create_window(settings);
      ASSERT_TRUE(window) << window.error().message;
      std::optional<system::PixelRect> client, frame;
      ASSERT_TRUE(test::eventually([&] {
        client = box_of(app, "probe");
        frame = box_of(app, "probe", true);
        return client && frame && frame->w > 0;
      })) << "the window does not show";
      if (!c.framed) {
        EXPECT_EQ(*client, (system::PixelRect{int(c.place.x) + main_display.x, int(c.place.y), 300, 200}));
      }
      auto position = window->position();
      auto bounds = window->outer_bounds();
      ASSERT_TRUE(position && bounds);
      // The window manager may nudge a framed window; what the framework reads is where it is.
      EXPECT_EQ(*bounds, (system::Rect{double(frame->x - main_display.x), double(frame->y), double(frame->w),
                                       double(frame->h)}));
      EXPECT_EQ(*position, bounds->origin());
      // The desktop's window list agrees, and leaves the overlays out of a look-up by id.
      const auto listed = geometry::window_bounds(*services.windows, std::uint32_t(*window->native_id()));
      if (c.framed) {
        EXPECT_EQ(listed, *bounds);
      } else {
        EXPECT_EQ(listed, std::nullopt) << "an overlay is found by its id";
      }
      if (c.framed) {
        EXPECT_EQ(*position, c.place) << "the frame's corner goes where it was asked to";
        EXPECT_TRUE(frame->y < client->y) << "the frame holds the title bar";
        // Minimised, a window shows nowhere.
        EXPECT_TRUE(*window->is_visible());
        ASSERT_TRUE(run_tool("xdotool windowminimize " + std::to_string(*window->native_id())));
        EXPECT_TRUE(test::eventually([&] { return !*window->is_visible(); })) << "a minimised window counts as visible";
        ASSERT_TRUE(window->unminimize());
        EXPECT_TRUE(test::eventually([&] { return *window->is_visible(); }));
      }
      ASSERT_TRUE(window->close());
    }
  });
}

// What a click in the table is on.
enum class MainWindow {
  Hidden,
  OverTheClick,
  TitleBarAtTheClick,
  MinimisedOverTheClick,
  // At the same place on the other display: the same root position less the display's 1920 pixels.
  AtTheClicksPlaceOnTheOtherDisplay,
};
struct ClickCase {
  const char* what;
  bool main_target;       // the capture's display: the main one, else the other
  bool window_target;     // the clicked fixture's window instead of the display
  bool on_right_fixture;  // the fixture on the main display, else the one on the other
  const char* control;
  MainWindow main_window;
  const char* text;  // the step's text; none: the click is dropped
};

TEST_F(TwoMonitors, ClicksOnEitherDisplayBecomeStepsAndThoseOnTheMainWindowAreDropped) {
  ASSERT_NO_FATAL_FAILURE(open_fixtures());
  const ClickCase cases[] = {
      {"the main display", true, false, true, "button", MainWindow::Hidden, "Click on 'Save report'"},
      {"the other display", false, false, false, "button", MainWindow::Hidden, "Click on 'Save report'"},
      {"a window on the other display", false, true, false, "checkbox", MainWindow::Hidden, "Toggle 'Remember me'"},
      {"a window on the main display", true, true, true, "checkbox", MainWindow::Hidden, "Toggle 'Remember me'"},
      {"the main window on the main display", true, false, true, "button", MainWindow::OverTheClick, nullptr},
      {"the main window on the other display", false, false, false, "button", MainWindow::OverTheClick, nullptr},
      {"the main window's title bar", false, false, false, "button", MainWindow::TitleBarAtTheClick, nullptr},
      {"a minimised main window", false, false, false, "button", MainWindow::MinimisedOverTheClick,
       "Click on 'Save report'"},
      {"the main window at the same place on the other display", true, false, true, "button",
       MainWindow::AtTheClicksPlaceOnTheOtherDisplay, "Click on 'Save report'"},
  };
  with_app([&](const framework::AppHandle& app) {
    const overlay::testing::ParkedOverlayThreads overlay_threads(app, services.windows);
    auto recorder = std::make_shared<session::Recorder>(session::CaptureServices::from(services, clock, account),
                                                        overlay_threads.overlays());
    std::mutex jobs_mutex;
    std::vector<session::UploadJob> jobs;  // Guarded by jobs_mutex.
    auto [sender, receiver] = core::make_channel<listener::ClickEvent>();
    auto clicks = std::make_shared<core::Receiver<listener::ClickEvent>>(std::move(receiver));
    auto worker = core::spawn_thread("capture-worker", [&, clicks] {
      session::run_capture_worker(std::move(*clicks), recorder, [&](session::UploadJob job) {
        std::lock_guard lock(jobs_mutex);
        jobs.push_back(std::move(job));
      });
    });
    ASSERT_TRUE(worker);
    // After the worker, so it goes first: its handler holds the only sender, so the worker's loop ends.
    auto source = std::make_unique<system::linux_impl::XRecordClickSource>();
    ASSERT_TRUE(listener::install_click_monitor(*source, clock, std::move(sender)));
    // A capture starts only when the desktop's own click source runs; the presses still come through
    // the test's source, which goes first on every way out.
    ASSERT_TRUE(services.clicks->start([](const system::ClickPress&) {}));
    auto main = app.get_window("main");
    ASSERT_TRUE(main);

    for (const ClickCase& c : cases) {
      SCOPED_TRACE(c.what);
      const test::SpawnedProcess& fixture = c.on_right_fixture ? *right_fixture : *left_fixture;
      const test::ScreenBox clicked = control(fixture, c.control);
      const system::PixelRect recorded = c.main_target ? main_display : other_display;
      recorder->reset();
      std::optional<system::WindowInfo> window = fixture_window(fixture);
      ASSERT_TRUE(window);
      const geometry::CaptureTarget target =
          c.window_target ? geometry::CaptureTarget(geometry::WindowTarget{window->id, window->bounds})
                          : geometry::CaptureTarget(geometry::DisplayTarget{c.main_target ? main_id : other_id});
      ASSERT_TRUE(recorder->start(target));
      overlay::hide_countdown(overlay_threads.overlays());
      overlay::show_border(overlay_threads.overlays());
      // Past the hold-off by far more than a real press's age when it reaches the manual clock.
      clock.advance(1min);
      // The border reaches 26 points beyond the recorded area on every side.
      const system::PixelRect area =
          c.window_target ? system::PixelRect{int(window->bounds.x) + main_display.x, int(window->bounds.y),
                                              std::uint32_t(window->bounds.w), std::uint32_t(window->bounds.h)}
                          : recorded;
      std::optional<system::PixelRect> border;
      EXPECT_TRUE(test::eventually([&] {
        border = root_box(display.get(), std::uint64_t(overlay::border_window_number()));
        return border == widened(area, 26);
      })) << "the border is at "
          << (border ? std::to_string(border->x) + "," + std::to_string(border->y) : "nowhere");

      (void)main->hide();
      if (c.main_window != MainWindow::Hidden) {
        ASSERT_TRUE(main->show());
        ASSERT_TRUE(test::eventually([&] { return box_of(app, "main").has_value(); }));
        // The frame's corner a little up and left of the click: the click lands in the window, or in
        // its title bar. (xdotool places the frame's corner.)
        const int left = clicked.center_x() - 20 -
                         (c.main_window == MainWindow::AtTheClicksPlaceOnTheOtherDisplay ? main_display.x : 0);
        const int top = clicked.center_y() - (c.main_window == MainWindow::TitleBarAtTheClick ? 8 : 60);
        const std::string id = std::to_string(*main->native_id());
        ASSERT_TRUE(run_tool("xdotool windowmove " + id + " " + std::to_string(left) + " " + std::to_string(top) +
                             " windowraise " + id));
        std::optional<system::PixelRect> client, frame;
        ASSERT_TRUE(test::eventually([&] {
          client = box_of(app, "main");
          frame = box_of(app, "main", true);
          return client && frame && frame->x == left && frame->y == top;
        })) << "the main window did not move";
        if (c.main_window == MainWindow::TitleBarAtTheClick) {
          ASSERT_LT(clicked.center_y(), client->y) << "the click is not on the title bar";
        }
        if (c.main_window == MainWindow::MinimisedOverTheClick) {
          ASSERT_TRUE(run_tool("xdotool windowminimize " + std::to_string(*main->native_id())));
          ASSERT_TRUE(test::eventually([&] {
            return !box_of(app, "main", true) && !main->is_visible().value_or(true);
          })) << "the main window did not go, or still counts as visible";
        }
      }

      const std::size_t before = [&] {
        std::lock_guard lock(jobs_mutex);
        return jobs.size();
      }();
      ASSERT_TRUE(run_tool("xdotool mousemove " + std::to_string(clicked.center_x()) + " " +
                           std::to_string(clicked.center_y()) + " click 1"));
      // A dropped click leaves no trace; a step after it (on the bare desktop, or on another control of
      // a recorded window) shows that the worker has come past it.
      clock.advance(1s);
      const test::ScreenBox other_control = control(fixture, "radio-small");
      const int next_x = c.window_target ? other_control.center_x() : recorded.x + 1800;
      const int next_y = c.window_target ? other_control.center_y() : 1000;
      ASSERT_TRUE(run_tool("xdotool mousemove " + std::to_string(next_x) + " " + std::to_string(next_y) + " click 1"));
      const std::size_t expected = before + (c.text ? 2 : 1);
      ASSERT_TRUE(test::eventually(
          [&] {
            std::lock_guard lock(jobs_mutex);
            return jobs.size() >= expected;
          },
          30s))
          << "the clicks did not become steps";
      (void)main->hide();
      std::lock_guard lock(jobs_mutex);
      ASSERT_EQ(jobs.size(), expected);
      const auto steps = recorder->snapshot().steps;
      ASSERT_EQ(steps.size(), c.text ? 2u : 1u);
      if (!c.text) continue;
      EXPECT_EQ(steps[0].description, c.text);
      const session::UploadJob& step = jobs[before];
      EXPECT_EQ(step.x, clicked.center_x() - area.x);
      EXPECT_EQ(step.y, clicked.center_y() - area.y);
      EXPECT_GE(share_as_on_screen(display.get(), step.screenshot, area), 0.95)
          << "the step's image is not of what it records";
    }
    recorder->reset();
  });
}

TEST_F(TwoMonitors, TheRegionSelectorOpensOnTheDisplayUnderThePointer) {
  struct Case {
    const char* what;
    int pointer_x, pointer_y;  // root pixels
    system::PixelRect display;
  };
  const Case cases[] = {
      {"the other display", 300, 500, other_display},
      {"the main display", 2500, 500, main_display},
      {"the main display's left edge", 1920, 0, main_display},
  };
  with_app([&](const framework::AppHandle& app) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(run_tool("xdotool mousemove " + std::to_string(c.pointer_x) + " " + std::to_string(c.pointer_y)));
      auto opened = open_region_selector(app, *account, *services.permissions, *services.displays, *services.pointer,
                                         *services.capture, std::nullopt);
      ASSERT_TRUE(opened) << opened.error().message;
      EXPECT_EQ(selector_display(), c.display == main_display ? main_id : other_id);
      std::optional<system::PixelRect> shown;
      EXPECT_TRUE(test::eventually([&] {
        shown = box_of(app, selector_window_label);
        return shown == c.display;
      })) << "the selector is at "
          << (shown ? std::to_string(shown->x) + "," + std::to_string(shown->y) : "nowhere");
      close_selector_window(app);
    }
  });
}

}  // namespace
}  // namespace tarnwick::commands
