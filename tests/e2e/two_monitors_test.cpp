// The real program on two displays side by side, the main one (listed first; the X server flags none
// as primary) on the right of the other, on a 3840 x 1080 screen: captures started as the user starts
// them, the border around what they record, clicks on either display and on the main window wherever
// it is, and the guides that come of them, read back from the development back end. One program start
// for the whole table; each test runs on a test desktop of its own with that screen.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/capture_road.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/page_reader.h"
#include "tests/e2e/screen_picture.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

// X11 last: its macros (None, Status, ...) clash with the headers above.
#include <X11/Xlib.h>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* fixture_title = "Tarnwick Fixture";
constexpr const char* main_window_title = "Tarnwick Desktop";
// Root pixels of the main monitor; the other is the 1920 x 1080 on its left.
constexpr ScreenBox main_display{1920, 0, 1920, 1080};
// Around a click, the part of the screen its image must show (see capture_road_test.cpp).
constexpr int patch_half_side = 60;
constexpr double alike_enough = 0.6;

bool run_tool(const std::string& command) { return std::system(command.c_str()) == 0; }

bool same_box(const ScreenBox& a, const ScreenBox& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

std::string text_of(const ScreenBox& box) {
  return std::to_string(box.x) + "," + std::to_string(box.y) + " " + std::to_string(box.w) + "x" +
         std::to_string(box.h);
}

ScreenBox widened(const ScreenBox& box, int by) { return {box.x - by, box.y - by, box.w + 2 * by, box.h + 2 * by}; }

// Moves a window's frame to (x, y) on the root (xdotool places the frame's corner) and raises it;
// answers the window once it is there.
core::Result<WindowView> move_window(const std::string& title, int min_side, int x, int y) {
  auto window = window_titled(title, min_side);
  if (!window) return core::Error("no window \"" + title + "\":\n" + describe_windows());
  const std::string id = std::to_string(window->id);
  if (!run_tool("xdotool windowmove " + id + " " + std::to_string(x) + " " + std::to_string(y) + " windowraise " + id))
    return core::Error("xdotool did not move \"" + title + "\"");
  std::optional<ScreenBox> frame;
  if (!eventually([&] { return (frame = frame_of(window->id)) && frame->x == x && frame->y == y; }))
    return core::Error("\"" + title + "\" did not move to " + std::to_string(x) + "," + std::to_string(y) + ":\n" +
                       describe_windows());
  auto moved = window_titled(title, min_side);
  if (!moved) return core::Error("\"" + title + "\" went away");
  return *moved;
}

// A click of the table: where, and what the step must say (none: no step).
struct Click {
  std::function<core::Result<void>()> arrange;  // puts windows in place first, when given
  bool border_around_area;                      // after that, the border must surround what is recorded
  std::function<ScreenBox()> target;            // what is clicked: its centre
  const char* text;
};

class TwoMonitorProgram : public testing::Test {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
    const auto screen = grab_screen();
    TARNWICK_NEEDS(screen && screen->width == 3840 && screen->height == 1080, "3840 x 1080 screen");
    // Before the program starts, as a user's monitors are.
    ASSERT_TRUE(
        run_tool("xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 screen >/dev/null && "
                 "xrandr --setmonitor LEFT 1920/508x1080/286+0+0 none >/dev/null"));
    auto started = SignedInDesktop::start();
    ASSERT_TRUE(started) << started.error().message;
    desktop = std::move(*started);
    auto launched = launch_fixture_app();
    ASSERT_TRUE(launched) << launched.error().message;
    fixture = std::move(*launched);
    const auto window = window_titled(fixture_title, 100);
    ASSERT_TRUE(window);
    fixture_opened_at = window->box;
    fixture_box = window->box;
    const PageReader fixture_tree(fixture->pid());
    ASSERT_TRUE(eventually([&] { return fixture_tree.find("push button", "Save report").has_value(); }, 30s))
        << "the fixture does not show on the accessibility bus";
  }

  // A fixture control where the fixture is now.
  ScreenBox control(const char* name) const {
    ScreenBox box = *fixture->control(name);
    box.x += fixture_box.x - fixture_opened_at.x;
    box.y += fixture_box.y - fixture_opened_at.y;
    return box;
  }

  core::Result<void> move_fixture(int x, int y) {
    auto moved = move_window(fixture_title, 100, x, y);
    if (!moved) return moved.error();
    fixture_box = moved->box;
    return core::ok();
  }

  // The fixture's window with its frame, which a window capture records.
  ScreenBox fixture_frame() const {
    auto window = window_titled(fixture_title, 100);
    return window ? frame_of(window->id).value_or(ScreenBox{}) : ScreenBox{};
  }

  // The main window shown again during the capture, as a second launch shows it, with its frame's
  // corner at (x, y).
  core::Result<void> main_window_at(int x, int y) {
    if (!main_window_viewable()) {
      auto launched = desktop->home().launch_again({});
      if (!launched) return launched.error();
      if (!eventually([] { return main_window_viewable(); })) return core::Error("the main window did not show");
    }
    auto moved = move_window(main_window_title, 200, x, y);
    if (!moved) return moved.error();
    return core::ok();
  }

  // The border once it surrounds `area` by 26 pixels on every side.
  void expect_border_around(const ScreenBox& area) {
    std::optional<WindowView> border;
    EXPECT_TRUE(eventually([&] {
      border = window_titled("Tarnwick Capture");
      return border && border->viewable && same_box(border->box, widened(area, 26));
    })) << "the border is at "
        << (border ? text_of(border->box) : "no place") << ", not around " << text_of(area);
  }

  // Makes the clicks, saves the guide under `title` and checks it: a step for each click that has a
  // text, in order, with its point relative to `area()` (asked once the capture ends) and an image of
  // the area that shows what lay under the click.
  void record(CaptureRoad& road, const std::vector<Click>& clicks, const std::string& title,
              const std::function<ScreenBox()>& area) {
    struct Made {
      ScreenBox target;
      const char* text;
      std::optional<Picture> screen;
    };
    std::vector<Made> steps;
    for (const Click& click : clicks) {
      if (click.arrange) {
        auto arranged = click.arrange();
        ASSERT_TRUE(arranged) << arranged.error().message;
      }
      if (click.border_around_area) expect_border_around(area());
      const ScreenBox target = click.target();
      if (!click.text) {
        // Dropped without a trace; the steps after it show that it made none.
        ASSERT_TRUE(click_at(target.center_x(), target.center_y()));
        continue;
      }
      ASSERT_TRUE(
          run_tool("xdotool mousemove " + std::to_string(target.center_x()) + " " + std::to_string(target.center_y())));
      auto screen = grab_screen();
      ASSERT_TRUE(screen);
      auto stepped = road.click_step(target.center_x(), target.center_y());
      ASSERT_TRUE(stepped) << stepped.error().message;
      steps.push_back({target, click.text, std::move(screen)});
    }
    const ScreenBox recorded = area();
    auto asked = road.ask_to_save();
    ASSERT_TRUE(asked) << asked.error().message;
    auto created = road.create_guide(title);
    ASSERT_TRUE(created) << created.error().message;

    auto guide = wait_for_guide(desktop->backend_data(), guide_limit, title);
    ASSERT_TRUE(guide) << guide.error().message << "\n" << desktop->page().describe();
    // Back to the home page for the next capture.
    auto done = press_button(desktop->page(), "Done");
    ASSERT_TRUE(done) << done.error().message;
    ASSERT_EQ(guide->steps.size(), steps.size());
    EXPECT_EQ(guide->total_width, recorded.w);
    EXPECT_EQ(guide->total_height, recorded.h);
    for (std::size_t index = 0; index < steps.size(); ++index) {
      SCOPED_TRACE("step " + std::to_string(index + 1));
      const Made& made = steps[index];
      const GuideStepOnBackend& step = guide->steps[index];
      EXPECT_EQ(step.description, made.text);
      EXPECT_EQ(step.x, made.target.center_x() - recorded.x);
      EXPECT_EQ(step.y, made.target.center_y() - recorded.y);
      auto image = decode_png_file(step.image_file);
      ASSERT_TRUE(image) << image.error().message;
      EXPECT_EQ(image->width, recorded.w);
      EXPECT_EQ(image->height, recorded.h);
      const ScreenBox patch{made.target.center_x() - patch_half_side, made.target.center_y() - patch_half_side,
                            2 * patch_half_side, 2 * patch_half_side};
      EXPECT_GE(share_alike(*made.screen, *image, patch, recorded.x, recorded.y), alike_enough)
          << "the image does not show what was under the click";
    }
    auto clean = road.check_no_overlays(*guide);
    EXPECT_TRUE(clean) << clean.error().message;
  }

  std::unique_ptr<SignedInDesktop> desktop;
  std::unique_ptr<SpawnedProcess> fixture;
  ScreenBox fixture_opened_at;
  ScreenBox fixture_box;
};

TEST_F(TwoMonitorProgram, CapturesOnEitherDisplayBecomeGuidesAndClicksOnTheMainWindowAreDropped) {
  // The fixture on the main display first.
  ASSERT_TRUE(move_fixture(2600, 300));
  struct Capture {
    const char* title;
    std::function<core::Result<void>(CaptureRoad&)> start;
    std::function<ScreenBox()> area;  // what it records, on the root
    std::vector<Click> clicks;
  };
  const auto on = [this](const char* name) { return [this, name] { return control(name); }; };
  // The main window over a control, the control under the middle of its page (its top strip drags
  // the window); `display_offset` moves it by whole displays.
  const auto main_over = [this](const char* name, int display_offset) {
    return [this, name, display_offset] {
      const ScreenBox box = control(name);
      return main_window_at(box.center_x() - 150 + display_offset, box.center_y() - 300);
    };
  };
  const Capture captures[] = {
      {"On the main display",
       [](CaptureRoad& road) { return road.start_full_display(); },
       [] { return main_display; },
       {{nullptr, true, on("button"), "Click on 'Save report'"},
        {main_over("checkbox", 0), false, on("checkbox"), nullptr},
        // The main window on the other display, where the click would be on it if the displays were
        // one: the click is the fixture's.
        {main_over("checkbox", -main_display.x), false, on("checkbox"), "Toggle 'Remember me'"}}},
      {"A window moved to the other display",
       [this](CaptureRoad& road) {
         return road.start_window(fixture_box.center_x(), fixture_box.y + fixture_box.h - 60, [] {
           // The home page opens it on the display it offers, the main one.
           std::optional<WindowView> selector;
           if (!eventually([&] { return (selector = window_titled("Select Area", 100)) && selector->viewable; }))
             return core::Result<void>(core::Error("the selector did not show:\n" + describe_windows()));
           if (!same_box(selector->box, main_display))
             return core::Result<void>(
                 core::Error("the selector covers " + text_of(selector->box) + ", not the main display"));
           return core::Result<void>(core::ok());
         });
       },
       [this] { return fixture_frame(); },
       // The border follows the window onto the other display.
       {{[this] { return move_fixture(900, 150); }, true, on("button"), "Click on 'Save report'"},
        {main_over("checkbox", 0), false, on("checkbox"), nullptr},
        {[this] {
           auto placed = main_window_at(2200, 100);
           if (!placed) return placed;
           // The fixture focused before its click, which must not be the one that focuses it.
           return focus_window(fixture_title, 100);
         },
         false, on("radio-large"), "Select 'Large'"}}},
  };

  for (const Capture& capture : captures) {
    SCOPED_TRACE(capture.title);
    CaptureRoad road(*desktop);
    auto started = capture.start(road);
    ASSERT_TRUE(started) << started.error().message;
    ASSERT_NO_FATAL_FAILURE(record(road, capture.clicks, capture.title, capture.area));
  }
}

}  // namespace
}  // namespace tarnwick::test
