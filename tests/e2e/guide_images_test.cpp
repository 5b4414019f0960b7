// What the guide's reader sees of our overlays, on the real program signed in through the development
// back end, on a desktop without a compositing manager and on one with xcompmgr: captures of the
// display, of a region reaching past the fixture onto the bare desktop and of the fixture's window,
// each begun by clicking away while the countdown runs (the click taken the moment it ends is the first
// step) and saved with "Create guide". Read back from the back end, no image of any of them shows the
// border's badge, the ring's glow or the countdown. One program start serves the three captures.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/capture_road.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/signed_in_test.h"
#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

// X11 last (through the compositor's helper; named here too, which keeps this file out of the unity
// build's batches): its macros clash with the headers above.
#include "tests/e2e/compositing_test.h"

#include <X11/Xlib.h>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Clicks on the fixture's empty lower part, more than 12 points apart: nothing there changes.
constexpr int click_spacing = 40;
// The clicks keep this far from the region's edges, where the ring turns: the screen around them must
// hold still before each click.
constexpr int ring_distance = 80;
// How far the region reaches right of the fixture, onto the bare desktop where the badge then lies.
constexpr int past_the_fixture = 240;

enum class Target { Display, Region, Window };

class GuideImages : public SignedInOnEitherDesktopTest {
 protected:
  // The home page, after a guide was made: "Done" leaves the created guide.
  void back_to_the_home_page() {
    if (shows_home_page(desktop->page())) return;
    ASSERT_TRUE(press_button(desktop->page(), "Done"));
    ASSERT_TRUE(eventually([&] { return shows_home_page(desktop->page()); }, page_limit)) << desktop->page().describe();
  }
};

TEST_P(GuideImages, ShowNoneOfOurOverlaysForADisplayARegionOrAWindow) {
  const auto window = window_titled("Tarnwick Fixture", 100);
  const auto last_control = fixture->control("icon-button");
  ASSERT_TRUE(window && last_control) << describe_windows();
  const ScreenBox fixture_box = window->box;
  // Below the fixture's controls, inside a region drawn from there onto the desktop beside it.
  const ScreenBox region{fixture_box.x + 20, last_control->y + last_control->h + 20,
                         fixture_box.w - 20 + past_the_fixture, 2 * ring_distance};
  const int clicks_x = region.x + ring_distance;
  const int clicks_y = region.y + ring_distance;
  ASSERT_LT(region.y + region.h, fixture_box.y + fixture_box.h) << "the fixture has no room below its controls";

  const struct {
    const char* name;
    Target target;
  } cases[] = {{"a region", Target::Region}, {"a window", Target::Window}, {"the display", Target::Display}};
  for (const auto& capture : cases) {
    SCOPED_TRACE(capture.name);
    ASSERT_NO_FATAL_FAILURE(back_to_the_home_page());
    CaptureRoad road(*desktop);
    road.click_through_the_countdown(clicks_x, clicks_y);
    core::Result<void> started = core::ok();
    switch (capture.target) {
      case Target::Display:
        started = road.start_full_display();
        break;
      case Target::Region:
        started = road.start_region(region);
        break;
      case Target::Window:
        // A click on the selector over the fixture takes the fixture's window.
        started = road.start_window(fixture_box.center_x(), fixture_box.y + fixture_box.h - 60);
        break;
    }
    ASSERT_TRUE(started) << started.error().message;
    for (const int step : {1, 2}) {
      auto stepped = road.click_step(clicks_x + step * click_spacing, clicks_y);
      ASSERT_TRUE(stepped) << stepped.error().message;
    }
    auto asked = road.ask_to_save();
    ASSERT_TRUE(asked) << asked.error().message;
    const std::string title = std::string("Our overlays over ") + capture.name;
    auto created = road.create_guide(title);
    ASSERT_TRUE(created) << created.error().message;

    auto guide = wait_for_guide(desktop->backend_data(), guide_limit, title);
    ASSERT_TRUE(guide) << guide.error().message << "\n" << desktop->page().describe();
    ASSERT_EQ(guide->steps.size(), road.steps());
    auto clean = road.check_no_overlays(*guide);
    EXPECT_TRUE(clean) << clean.error().message;
  }
}

INSTANTIATE_TEST_SUITE_P(Compositing, GuideImages, testing::Values(Compositor::Absent, Compositor::Xcompmgr),
                         compositor_name);

}  // namespace
}  // namespace tarnwick::test
