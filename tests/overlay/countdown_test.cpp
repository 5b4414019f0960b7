#include "overlay/countdown.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/overlay/overlay_fixture.h"

namespace tarnwick::overlay {
namespace {

using namespace std::chrono_literals;
using testing::OverlayFixture;

const geometry::CaptureRegion display_region{{100, 50, 800, 600}, 1.0, 7};

struct Countdown : OverlayFixture {
  std::vector<std::uint64_t> hold_offs;
  std::function<void(std::uint64_t)> hold_off = [this](std::uint64_t ms) { hold_offs.push_back(ms); };

  // Opens the countdown and waits until its watchdog sleeps, so that later advances count for it.
  void start(const geometry::CaptureTarget& target = geometry::DisplayTarget{7},
             const geometry::CaptureRegion& region = display_region) {
    const int before = clock.waiter_count();
    open_countdown(overlays, target, region);
    ASSERT_TRUE(drain_until([&] { return exists("countdown"); }));
    ASSERT_TRUE(sleepers(before + 1));
  }
  // The page asks; a first ask waits until the new timer sleeps.
  std::uint64_t begin(std::uint64_t secs) {
    const int before = clock.waiter_count();
    const bool first = !countdown_deadline().get().has_value();
    const std::uint64_t deadline = countdown_begin(overlays, secs, hold_off);
    if (first && secs > 0) {
      EXPECT_TRUE(sleepers(before + 1));
    }
    return deadline;
  }
  std::uint64_t now() { return static_cast<std::uint64_t>(clock.wall_milliseconds()); }
};

TEST_F(Countdown, WindowCoversTheCapturedAreaAndTakesNoClicks) {
  struct Case {
    geometry::CaptureTarget target;
    const char* page;
  };
  const Case cases[] = {
      {geometry::DisplayTarget{7}, "index.html#/countdown?secs=3&radius=0"},
      {geometry::RegionTarget{7, {100, 50, 800, 600}}, "index.html#/countdown?secs=3&radius=13"},
      {geometry::WindowTarget{42, {}}, "index.html#/countdown?secs=3&radius=13"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.page);
    start(each.target);
    auto window = test.backend->window("countdown");
    EXPECT_EQ(window->settings.url, each.page);
    EXPECT_EQ(window->settings.title, "Tarnwick Desktop");
    EXPECT_EQ(window->position, (system::Point{100, 50}));
    EXPECT_EQ(window->size, (system::Size{800, 600}));
    EXPECT_TRUE(window->settings.transparent);
    EXPECT_TRUE(window->settings.always_on_top);
    EXPECT_TRUE(window->settings.visible_on_all_workspaces);
    EXPECT_TRUE(window->settings.skip_taskbar);
    EXPECT_TRUE(window->settings.unmanaged);
    EXPECT_FALSE(window->settings.focusable);
    EXPECT_FALSE(window->settings.decorations);
    EXPECT_FALSE(window->settings.resizable);
    EXPECT_FALSE(window->focused);
    EXPECT_TRUE(window->ignore_cursor_events);
    EXPECT_TRUE(window->raised_above_others);
    EXPECT_TRUE(window->settings.paint_shape.has_value());
    hide_countdown(overlays);
    test.backend->drain();
    EXPECT_TRUE(window->destroyed);
    pending_border().stamp_new_capture();  // retire this watchdog before the next case
    clock.advance(6s);
    ASSERT_TRUE(all_ended());
  }
}

TEST_F(Countdown, ASecondBeginAnswersTheSameDeadlineAndStartsNoSecondTimer) {
  start();
  ASSERT_TRUE(sleepers(1));
  const std::uint64_t deadline = begin(3);
  EXPECT_EQ(deadline, now() + 3000);
  EXPECT_TRUE(countdown_started().load());
  ASSERT_TRUE(sleepers(2)) << "watchdog and timer";
  clock.advance(1s);
  EXPECT_EQ(begin(3), deadline);
  EXPECT_EQ(hold_offs, (std::vector<std::uint64_t>{3000, 2000}));
  ASSERT_TRUE(sleepers(2)) << "no second timer";

  clock.advance(2s);
  ASSERT_TRUE(drain_until([&] { return exists("border"); }));
  EXPECT_FALSE(exists("countdown"));
  EXPECT_FALSE(countdown_deadline().get().has_value());
  const auto border = test.backend->window("border");

  clock.advance(2500ms);  // the watchdog finds the countdown started and leaves the border alone
  ASSERT_TRUE(all_ended());
  EXPECT_EQ(test.backend->window("border"), border);
  EXPECT_FALSE(border->destroyed);
}

TEST_F(Countdown, ZeroSecondsEndsAtOnceWithoutHoldingClicksOff) {
  start();
  const std::uint64_t deadline = begin(0);
  EXPECT_EQ(deadline, now());
  EXPECT_EQ(hold_offs, (std::vector<std::uint64_t>{0}));
  ASSERT_TRUE(drain_until([&] { return exists("border") && !exists("countdown"); }));
}

TEST_F(Countdown, TheWatchdogEndsACountdownThePageNeverAskedFor) {
  start();
  ASSERT_TRUE(sleepers(1));
  clock.advance(5499ms);
  ASSERT_TRUE(sleepers(1));
  EXPECT_TRUE(exists("countdown"));
  clock.advance(1ms);
  ASSERT_TRUE(drain_until([&] { return exists("border") && !exists("countdown"); }));
}

TEST_F(Countdown, ADiscardDuringTheCountdownShowsNoBorder) {
  start();
  begin(3);
  hide_border(app);
  hide_countdown(overlays);
  clock.advance(6s);
  ASSERT_TRUE(all_ended());
  EXPECT_FALSE(exists("border"));
  EXPECT_FALSE(exists("countdown"));
}

TEST_F(Countdown, TimersOfADiscardedCaptureLeaveTheNextCaptureAlone) {
  start(geometry::DisplayTarget{7});  // capture A at 0 s; its page asks at once
  begin(3);
  ASSERT_TRUE(sleepers(2));
  clock.advance(1s);  // A is discarded
  hide_border(app);
  hide_countdown(overlays);
  clock.advance(1s);  // B starts at 2 s; its page is slow
  const geometry::CaptureRegion region_b{{300, 300, 200, 100}, 1.0, 7};
  start(geometry::RegionTarget{7, region_b.rect}, region_b);
  const auto countdown_b = test.backend->window("countdown");
  ASSERT_TRUE(sleepers(3));

  clock.advance(1s);  // 3 s: A's timer wakes
  ASSERT_TRUE(sleepers(2));
  EXPECT_FALSE(countdown_b->destroyed) << "A's timer closed B's countdown";
  EXPECT_FALSE(exists("border")) << "A's timer showed B's border";

  clock.advance(2500ms);  // 5.5 s: A's watchdog wakes, and B's page has still not asked
  ASSERT_TRUE(sleepers(1));
  EXPECT_FALSE(countdown_b->destroyed) << "A's watchdog closed B's countdown";
  EXPECT_FALSE(exists("border"));

  const std::uint64_t deadline = begin(3);  // B's page asks at last
  EXPECT_EQ(deadline, now() + 3000) << "B gets a deadline of its own";
  clock.advance(3s);
  ASSERT_TRUE(drain_until([&] { return exists("border") && countdown_b->destroyed; }));
  EXPECT_EQ(test.backend->window("border")->settings.url, "index.html#/border?pad=26&ring=1");
}

TEST_F(Countdown, AHugeLengthSaturatesInsteadOfOverflowing) {
  start();
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(begin(most), most);
  ASSERT_EQ(hold_offs.size(), 1u);
  EXPECT_EQ(hold_offs[0], most - now());
  EXPECT_EQ(begin(3), most) << "the first deadline stays";
  clock.advance(std::chrono::hours(24 * 365));
  ASSERT_TRUE(sleepers(1));
  EXPECT_TRUE(exists("countdown")) << "a year later the countdown still runs";
  EXPECT_FALSE(exists("border"));
}

}  // namespace
}  // namespace tarnwick::overlay
