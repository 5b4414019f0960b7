#include "overlay/border.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "overlay/overlay_shapes.h"
#include "tests/overlay/overlay_fixture.h"
#include "tests/support/eventually.h"

namespace tarnwick::overlay {
namespace {

using namespace std::chrono_literals;
using system::fake::FakeWindowList;
using testing::OverlayFixture;

const system::Rect area{200, 100, 640, 480};

struct Border : OverlayFixture {
  void request(const geometry::CaptureTarget& target) {
    pending_border().set(
        PendingBorder{target, geometry::CaptureRegion{area, 1.0, 7}, pending_border().latest_capture()});
  }
  std::size_t count(const std::string& label, const std::string& request) {
    const auto& requests = test.backend->window(label)->requests;
    return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), request));
  }
};

TEST_F(Border, ReachesBeyondTheAreaRingsFramedTargetsAndTracksOnlyWindows) {
  struct Case {
    const char* name;
    geometry::CaptureTarget target;
    const char* page;
    bool ring;
    int trackers;
  };
  const Case cases[] = {
      {"display", geometry::DisplayTarget{7}, "index.html#/border?pad=26&ring=0", false, 0},
      {"region", geometry::RegionTarget{7, area}, "index.html#/border?pad=26&ring=1", true, 0},
      {"window", geometry::WindowTarget{42, area}, "index.html#/border?pad=26&ring=1", true, 1},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    request(each.target);
    show_border(overlays);  // from the test's (main) thread: runs at once
    auto border = test.backend->window("border");
    ASSERT_TRUE(border && !border->destroyed);
    EXPECT_EQ(border->settings.url, each.page);
    EXPECT_EQ(border->settings.title, "Tarnwick Capture");
    EXPECT_EQ(border->position, (system::Point{174, 74}));
    EXPECT_EQ(border->size, (system::Size{692, 532}));
    EXPECT_TRUE(border->settings.transparent);
    EXPECT_TRUE(border->settings.always_on_top);
    EXPECT_FALSE(border->focused);
    EXPECT_TRUE(border->ignore_cursor_events);
    EXPECT_TRUE(border->raised_above_others);
    EXPECT_EQ(border->paint_shape, border_paint_shape(system::Size{692, 532}, 26, each.ring));
    EXPECT_EQ(border_window_number().load(), static_cast<std::int64_t>(border->native_id));
    EXPECT_FALSE(pending_border().get().has_value()) << "the request is taken once";
    ASSERT_TRUE(sleepers(each.trackers));

    show_border(overlays);  // nothing waiting: nothing happens
    EXPECT_EQ(test.backend->window("border"), border);

    hide_border(app);
    EXPECT_TRUE(border->destroyed);
    EXPECT_EQ(border_window_number().load(), 0);
    clock.advance(350ms);
    ASSERT_TRUE(all_ended()) << "the tracker stops at its next tick";
  }
}

TEST_F(Border, FollowsTheRecordedWindowAndStaysWhenItIsGone) {
  windows->set_windows({FakeWindowList::window(42, 900, area)});
  request(geometry::WindowTarget{42, area});
  show_border(overlays);
  auto border = test.backend->window("border");
  ASSERT_TRUE(sleepers(1));

  clock.advance(350ms);  // unchanged: no message
  ASSERT_TRUE(sleepers(1));
  EXPECT_EQ(count("border", "set_position"), 0u);

  windows->set_windows({FakeWindowList::window(42, 900, {201, 100, 640, 480})});
  clock.advance(350ms);
  ASSERT_TRUE(drain_until([&] { return count("border", "set_size") == 1; }));
  EXPECT_EQ(border->position, (system::Point{175, 74}));
  EXPECT_EQ(border->size, (system::Size{692, 532}));

  windows->set_windows({FakeWindowList::window(42, 900, {201, 100, 700, 500})});
  clock.advance(350ms);
  ASSERT_TRUE(drain_until([&] { return count("border", "set_size") == 2; }));
  EXPECT_EQ(border->size, (system::Size{752, 552}));
  EXPECT_EQ(border->paint_shape, border_paint_shape(system::Size{752, 552}, 26, true)) << "the shape follows the size";

  windows->set_windows({});  // minimised or closed
  clock.advance(350ms);
  ASSERT_TRUE(sleepers(1));
  EXPECT_EQ(count("border", "set_position"), 2u);
  EXPECT_EQ(border->position, (system::Point{175, 74}));
}

TEST_F(Border, ANewBorderReplacesTheOldOneAndRetiresItsTracker) {
  windows->set_windows({FakeWindowList::window(42, 900, area)});
  request(geometry::WindowTarget{42, area});
  show_border(overlays);
  auto first = test.backend->window("border");
  ASSERT_TRUE(sleepers(1));

  request(geometry::DisplayTarget{7});
  show_border(overlays);
  auto second = test.backend->window("border");
  EXPECT_TRUE(first->destroyed);
  EXPECT_FALSE(second->destroyed);
  EXPECT_EQ(border_window_number().load(), static_cast<std::int64_t>(second->native_id));

  windows->set_windows({FakeWindowList::window(42, 900, {500, 500, 100, 100})});
  clock.advance(350ms);
  ASSERT_TRUE(all_ended());
  EXPECT_EQ(count("border", "set_position"), 0u) << "the old tracker moved the new border";
}

TEST_F(Border, FromAnotherThreadTheBorderIsBuiltOnTheMainThread) {
  request(geometry::RegionTarget{7, area});
  std::thread countdown([overlays = overlays] { show_border(overlays); });
  ASSERT_TRUE(drain_until([&] { return exists("border"); }));
  countdown.join();
  EXPECT_NE(border_window_number().load(), 0);

  std::thread discard([app = app] { hide_border(app); });
  discard.join();  // returns without waiting for the main thread
  EXPECT_EQ(border_window_number().load(), 0);
  test.backend->drain();
  EXPECT_FALSE(exists("border"));
}

TEST_F(Border, ADiscardWhileTheBuildWaitsForTheMainThreadShowsNoBorder) {
  request(geometry::WindowTarget{42, area});
  std::thread countdown([overlays = overlays] { show_border(overlays); });
  // The countdown's thread has queued its clean-up and the build, and waits for the main thread.
  ASSERT_TRUE(test::eventually([&] { return test.backend->pending() >= 2; }, std::chrono::seconds(5)));
  ASSERT_EQ(test.backend->pending(), 2u);

  hide_border(app);  // the capture is discarded from the tray, on the main thread, before the build runs
  test.backend->drain();
  countdown.join();
  EXPECT_FALSE(exists("border"));
  EXPECT_EQ(border_window_number().load(), 0);
  EXPECT_TRUE(all_ended()) << "no tracker for a border that was discarded";
}

TEST_F(Border, AFailedBuildShowsNothingAndKeepsTheNumberAtZero) {
  request(geometry::WindowTarget{42, area});
  test.backend->fail_next_window_creation("no window for you");
  show_border(overlays);
  EXPECT_FALSE(exists("border"));
  EXPECT_EQ(border_window_number().load(), 0);
  EXPECT_TRUE(all_ended()) << "no tracker without a border";
}

}  // namespace
}  // namespace tarnwick::overlay
