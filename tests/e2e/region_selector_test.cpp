// The region selector on the real program, on a desktop without a compositing manager (a transparent
// window shows black there) and on one with xcompmgr: opened from the home page it covers the display,
// the screen beneath shows through its page, dimmed as the page dims it, and a region drawn on it and
// confirmed starts a capture.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/capture_road.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/screen_picture.h"
#include "tests/e2e/signed_in_test.h"
#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

// X11 last (through the compositor's helper): its macros clash with the headers above.
#include "tests/e2e/compositing_test.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

constexpr auto selector_limit = 20s;
// With nothing selected the page tints the whole display rgba(10, 8, 18, 0.42).
constexpr double page_keeps = 0.58;
constexpr double page_tint[3] = {10 * 0.42, 8 * 0.42, 18 * 0.42};
// Beneath the page the fixture is redrawn in its unfocused look and the page's pointer lines may cross
// it: a few pixels differ. Black, the undimmed screen or another picture differ almost everywhere; a
// flat tint of the fixture's background colour matches most pixels, but none of its rise and fall.
constexpr double backdrop_alike_enough = 0.95;
constexpr double least_correlation = 0.9;

// `before` as the page shows it.
Picture dimmed_by_the_page(Picture before) {
  for (std::size_t index = 0; index < before.rgba.size(); ++index)
    if (index % 4 != 3)
      before.rgba[index] =
          static_cast<std::uint8_t>(std::lround(before.rgba[index] * page_keeps + page_tint[index % 4]));
  return before;
}

// How the brightness of `shown` rises and falls with that of `before`, channel by channel and pixel by
// pixel (Pearson's correlation); 0 when either picture is flat.
double correlation(const Picture& before, const Picture& shown) {
  double sum_x = 0, sum_y = 0, sum_xx = 0, sum_yy = 0, sum_xy = 0, count = 0;
  for (std::size_t index = 0; index < before.rgba.size() && index < shown.rgba.size(); ++index) {
    if (index % 4 == 3) continue;
    const double x = before.rgba[index], y = shown.rgba[index];
    sum_x += x;
    sum_y += y;
    sum_xx += x * x;
    sum_yy += y * y;
    sum_xy += x * y;
    ++count;
  }
  if (count == 0) return 0;
  const double spread_x = sum_xx - sum_x * sum_x / count, spread_y = sum_yy - sum_y * sum_y / count;
  if (spread_x <= 0 || spread_y <= 0) return 0;
  return (sum_xy - sum_x * sum_y / count) / std::sqrt(spread_x * spread_y);
}

class RegionSelectorOnScreen : public SignedInOnEitherDesktopTest {};

TEST_P(RegionSelectorOnScreen, CoversTheDisplayShowsTheScreenBeneathDimmedAndStartsTheCaptureDrawn) {
  const auto screen = grab_screen();
  ASSERT_TRUE(screen);
  const auto fixture_window = window_titled("Tarnwick Fixture", 100);
  const auto first_control = fixture->control("button");
  ASSERT_TRUE(fixture_window && fixture_window->viewable && first_control) << describe_windows();
  // The fixture from its first control down, below the page's hints along the top of the display.
  const ScreenBox client = fixture_window->box;
  const ScreenBox beneath{client.x, first_control->y, client.w, client.y + client.h - first_control->y};
  const auto before = grab_screen_when_still(beneath, 5s).picture;
  ASSERT_TRUE(before) << "the test could not see the screen";
  const Picture expected = dimmed_by_the_page(*before);
  // The main window in front of the fixture's right half: the selector must show what it covered until
  // it hid.
  const auto main = main_window();
  ASSERT_TRUE(main);
  const int main_x = client.center_x();
  ASSERT_EQ(std::system(("xdotool windowmove " + std::to_string(main->id) + " " + std::to_string(main_x) + " " +
                         std::to_string(client.y) + " windowraise " + std::to_string(main->id))
                            .c_str()),
            0);
  // The page tells where its tile is once it knows its window has moved.
  ASSERT_TRUE(eventually([&] {
    auto tile = desktop->page().find("push button", "Select area or window Draw a region or snap to an app");
    return tile && tile->box.x >= main_x;
  })) << "the main window did not move:\n"
      << desktop->page().describe() << describe_windows();

  // The fixture draws itself again only once the main window has hidden, as a busy application does a
  // moment later: the selector must wait for it, not show what the main window left on the screen.
  ASSERT_EQ(kill(fixture->pid(), SIGSTOP), 0);
  std::thread resume([&] {
    eventually([] { return !main_window_viewable(); }, selector_limit);
    kill(fixture->pid(), SIGCONT);
  });

  CaptureRoad road(*desktop);
  auto started = road.start_region({44, 84, 520, 100}, [&]() -> core::Result<void> {
    std::optional<WindowView> selector;
    if (!eventually(
            [&] {
              selector = window_titled("Select Area", 100);
              return selector && selector->viewable && selector->box.x == 0 && selector->box.y == 0 &&
                     selector->box.w == screen->width && selector->box.h == screen->height;
            },
            selector_limit))
      return core::Error("the selector does not cover the display:\n" + describe_windows());
    double alike = 0, correlated = 0;
    if (!eventually(
            [&] {
              auto shown = grab_screen(beneath);
              if (!shown) return false;
              alike = share_alike(expected, *shown, {0, 0, beneath.w, beneath.h}, 0, 0);
              correlated = correlation(*before, *shown);
              return alike >= backdrop_alike_enough && correlated >= least_correlation;
            },
            selector_limit))
      return core::Error("the selector does not show the screen beneath it, dimmed: " + std::to_string(alike) +
                         " of the fixture's pixels as dimmed, correlation " + std::to_string(correlated));
    return core::ok();
  });
  resume.join();
  ASSERT_TRUE(started) << started.error().message;
}

INSTANTIATE_TEST_SUITE_P(Compositing, RegionSelectorOnScreen, testing::Values(Compositor::Absent, Compositor::Xcompmgr),
                         compositor_name);

}  // namespace
}  // namespace tarnwick::test
