// The border as a real X window over the fixture app, once without and once with a compositing
// manager (xcompmgr, started here): it shows only what it paints, lets clicks through, follows a
// recorded window, and a screenshot that leaves it out shows what lies beneath it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "framework/app_builder.h"
#include "framework/gtk/gtk_backend.h"
#include "geometry/displays.h"
#include "overlay/border.h"
#include "overlay/overlay_shapes.h"
#include "overlay/overlay_slots.h"
#include "overlay/overlay_window.h"
#include "overlay/overlays.h"
#include "system/linux/x11_window_list.h"
#include "system/linux/xshm_screen_capture.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/support/compositing.h"
#include "tests/support/image_difference.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

// X11 last: its macros (None, Status, ...) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace tarnwick::overlay {
namespace {

using namespace std::chrono_literals;

// Every pixel the test page paints is opaque magenta, so the window's shape alone decides what shows.
constexpr const char* painted_page = "<html><body style=\"margin:0;background:#ff00ff\"></body></html>";

struct XDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using XDisplayPtr = std::unique_ptr<Display, XDisplayCloser>;

using test::Compositor;
using test::compositor_name;

bool poll(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return test::eventually(done, timeout);
}

std::uint32_t pixel(const system::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* at = image.pixels.data() + (std::size_t{y} * image.width + x) * 4;
  return std::uint32_t{at[0]} << 16 | std::uint32_t{at[1]} << 8 | at[2];
}

system::PixelRect pixels_of(const system::Rect& rect) {
  return {static_cast<std::int32_t>(rect.x), static_cast<std::int32_t>(rect.y), static_cast<std::uint32_t>(rect.w),
          static_cast<std::uint32_t>(rect.h)};
}

bool run_tool(const std::string& command) { return std::system(command.c_str()) == 0; }

class OverlayDesktop : public ::testing::TestWithParam<Compositor> {
 protected:
  void SetUp() override {
    display.reset(XOpenDisplay(nullptr));
    TARNWICK_NEEDS(display != nullptr, "an X display");
    auto app = test::launch_fixture_app();
    ASSERT_TRUE(app) << app.error().message;
    fixture = std::move(*app);
    ASSERT_TRUE(fixture->control("button"));
    if (GetParam() == Compositor::Xcompmgr) {
      auto started = test::start_xcompmgr(display.get());
      ASSERT_TRUE(started) << started.error().message;
      compositor = std::move(*started);
    }
    run_tool("xdotool mousemove 0 0");  // no hover state on the fixture's controls
  }

  void TearDown() override {
    compositor.reset();
    fixture.reset();
  }

  // Runs `body` on a thread of its own while the GTK loop runs here.
  void with_overlays(const std::function<void(const Overlays&)>& body) {
    auto backend = framework::gtk::GtkBackend::create();
    ASSERT_TRUE(backend) << backend.error().message;
    framework::AppContext context = framework::bridge_testing::bridge_context();
    context.config.windows.clear();
    context.assets = std::make_shared<framework::bridge_testing::MapAssets>(
        std::map<std::string, std::string>{{"/index.html", painted_page}});
    auto app = framework::AppBuilder().build(std::move(context), std::move(*backend));
    ASSERT_TRUE(app) << app.error().message;
    std::thread worker;
    const int status = app->run([&](framework::AppHandle& handle, const framework::RunEvent& event) {
      if (event.kind != framework::RunEventKind::Ready) return;
      worker = std::thread([&, handle] {
        body(Overlays{handle, core::system_clock(), windows, nullptr});
        hide_border(handle);
        handle.exit(0);
      });
    });
    if (worker.joinable()) worker.join();
    EXPECT_EQ(status, 0);
  }

  void request_border(const geometry::CaptureTarget& target, const system::Rect& area) {
    pending_border().set(
        PendingBorder{target, geometry::CaptureRegion{area, 1.0, 0}, pending_border().latest_capture()});
  }

  // The border window's current place on the root, once it is viewable.
  std::optional<system::Rect> border_geometry() {
    const auto id = static_cast<::Window>(border_window_number().load());
    if (id == 0) return std::nullopt;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display.get(), id, &attributes) || attributes.map_state != IsViewable)
      return std::nullopt;
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display.get(), id, DefaultRootWindow(display.get()), 0, 0, &x, &y, &child);
    return system::Rect{double(x), double(y), double(attributes.width), double(attributes.height)};
  }

  // Waits until the ring's left side shows the page's paint at `area`'s left edge.
  bool ring_painted(const system::Rect& area) {
    return poll(
        [&] {
          auto image = capture.capture(
              {static_cast<std::int32_t>(area.x) - 2, static_cast<std::int32_t>(area.y + area.h / 2), 1, 1});
          return image && pixel(*image, 0, 0) == 0xff00ff;
        },
        10s);
  }

  // Where the badge is on the root for the border of `area`.
  static system::Rect badge_of(const system::Rect& area) {
    return {area.x + area.w - badge_inset - badge_width, area.y + badge_inset, badge_width, badge_height};
  }

  // A region whose badge lies on the fixture's button, with fixture content around it.
  system::Rect region_over_button() const {
    const test::ScreenBox button = *fixture->control("button");
    const double top = button.center_y() - badge_inset - badge_height / 2;
    const double right = button.x + button.w - 10;
    return {right - 400, top, 400, 300};
  }

  XDisplayPtr display;
  std::unique_ptr<test::SpawnedProcess> fixture;
  std::unique_ptr<test::SpawnedProcess> compositor;
  std::shared_ptr<system::linux_impl::X11WindowList> windows = std::make_shared<system::linux_impl::X11WindowList>();
  system::linux_impl::XShmScreenCapture capture;
};

TEST_P(OverlayDesktop, TheBorderShowsOnlyWhatItPaintsAndLeavesTheScreenUnderItAlone) {
  auto kept = capture.keep_window_contents();
  ASSERT_TRUE(kept) << kept.error().message;
  const system::Rect area = region_over_button();
  // Fixture content inside the area, away from the ring's glow and the badge.
  const system::Rect inside{area.x + 40, area.y + 80, 200, 150};
  auto before = capture.capture(pixels_of(inside));
  ASSERT_TRUE(before);

  with_overlays([&](const Overlays& overlays) {
    request_border(geometry::RegionTarget{0, area}, area);
    show_border(overlays);
    ASSERT_NE(border_window_number().load(), 0);
    ASSERT_TRUE(ring_painted(area)) << "the ring never showed";
    const auto frame = border_geometry();
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, (system::Rect{area.x - 26, area.y - 26, area.w + 52, area.h + 52}));

    auto during = capture.capture(pixels_of(inside));
    ASSERT_TRUE(during);
    EXPECT_EQ(test::image_difference(*during, *before), "") << "the border hides what lies inside it";

    const system::Rect badge = badge_of(area);
    auto shown = capture.capture(pixels_of(badge));
    auto left_out =
        capture.capture_leaving_out(pixels_of(badge), {{static_cast<std::uint64_t>(border_window_number())}, {}});
    ASSERT_TRUE(shown && left_out);
    EXPECT_EQ(pixel(*shown, 60, 14), 0xffu << 16 | 0xff) << "the badge is not on screen";

    hide_border(overlays.app);
    ASSERT_TRUE(poll(
        [&] {
          auto image = capture.capture(pixels_of(badge));
          return image && pixel(*image, 60, 14) != (0xffu << 16 | 0xff);
        },
        5s));
    auto closed = capture.capture(pixels_of(badge));
    ASSERT_TRUE(closed);
    EXPECT_EQ(test::image_difference(*left_out, *closed), "")
        << "the screenshot shows the badge, or not what lies beneath it";
  });
}

TEST_P(OverlayDesktop, ClicksPassThroughAndTheBorderFollowsItsWindow) {
  with_overlays([&](const Overlays& overlays) {
    const system::Rect area = region_over_button();
    request_border(geometry::RegionTarget{0, area}, area);
    show_border(overlays);
    ASSERT_TRUE(ring_painted(area));
    const auto border_id = static_cast<::Window>(border_window_number().load());
    int input_rectangles = -1, ordering = 0;
    if (XRectangle* rectangles =
            XShapeGetRectangles(display.get(), border_id, ShapeInput, &input_rectangles, &ordering))
      XFree(rectangles);
    EXPECT_EQ(input_rectangles, 0) << "the border takes clicks";
    const system::Rect badge = badge_of(area);
    const int x = static_cast<int>(badge.x + badge.w / 2);
    const int y = static_cast<int>(badge.y + badge.h / 2);
    ASSERT_TRUE(run_tool("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
    EXPECT_TRUE(fixture->wait_for("clicked button", 5000ms)) << "the click on the badge did not reach the fixture";

    auto listed = windows->list_windows();
    ASSERT_TRUE(listed);
    std::optional<system::WindowInfo> target;
    for (const auto& window : *listed)
      if (window.owner_pid == fixture->pid()) target = window;
    ASSERT_TRUE(target);
    request_border(geometry::WindowTarget{target->id, target->bounds}, target->bounds);
    show_border(overlays);
    ASSERT_TRUE(poll([&] { return border_geometry().has_value(); }, 10s));

    ASSERT_TRUE(run_tool("xdotool windowmove " + std::to_string(target->id) + " 300 200"));
    ASSERT_TRUE(poll(
        [&] {
          auto bounds = geometry::window_bounds(*windows, target->id);
          return bounds && bounds->x != target->bounds.x;
        },
        5s));
    const auto moved_at = std::chrono::steady_clock::now();
    const auto bounds = geometry::window_bounds(*windows, target->id);
    ASSERT_TRUE(bounds);
    const system::Rect expected{bounds->x - 26, bounds->y - 26, bounds->w + 52, bounds->h + 52};
    EXPECT_TRUE(poll([&] { return border_geometry() == expected; }, 5s));
    // One tracker tick, with room for a busy main loop and window manager on a shared test machine.
    EXPECT_LT(std::chrono::steady_clock::now() - moved_at, 350ms + 650ms);
  });
}

INSTANTIATE_TEST_SUITE_P(Compositing, OverlayDesktop, ::testing::Values(Compositor::Absent, Compositor::Xcompmgr),
                         compositor_name);

}  // namespace
}  // namespace tarnwick::overlay
