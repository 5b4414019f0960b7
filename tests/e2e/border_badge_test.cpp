// The border of a full-display capture on the real program, without a compositing manager: the window
// is larger than the display, at negative coordinates, and shaped down to its badge. After a step the
// badge must say so both to a screen reader and on the screen itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/capture_road.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/page_reader.h"
#include "tests/e2e/screen_picture.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/e2e/signed_in_test.h"
#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// The badge sits inside the display's top-right corner; the box leaves room for its shadow.
constexpr int corner_width = 180;
constexpr int corner_height = 60;
// The badge's white text; the bare display under an unpainted window is black.
constexpr int lit_level = 160;
constexpr int lit_pixels_needed = 20;

int lit_pixels(const Picture& corner) {
  int lit = 0;
  for (int y = 0; y < corner.height; ++y)
    for (int x = 0; x < corner.width; ++x) {
      const std::uint8_t* pixel = corner.pixel(x, y);
      if (std::min({pixel[0], pixel[1], pixel[2]}) >= lit_level) ++lit;
    }
  return lit;
}

class FullDisplayBorder : public SignedInWithFixtureTest {};

TEST_F(FullDisplayBorder, ItsBadgeCountsTheStepOnScreenAndForScreenReaders) {
  const PageReader fixture_tree(fixture->pid());
  ASSERT_TRUE(eventually([&] { return fixture_tree.find("push button", "Save report").has_value(); }, 30s))
      << "the fixture does not show on the accessibility bus";
  const auto screen = grab_screen();
  ASSERT_TRUE(screen);
  const ScreenBox corner{screen->width - corner_width, 0, corner_width, corner_height};

  CaptureRoad road(*desktop);
  auto capturing = road.start_full_display();
  ASSERT_TRUE(capturing) << capturing.error().message;
  // Once the page has come up the step below reaches it as a publication; one taken while it still
  // loaded would reach it as the state it is told when it starts listening.
  auto up = road.wait_until_the_border_says("REC");
  ASSERT_TRUE(up) << "the border's page did not come up: " << up.error().message;
  const auto button = fixture->control("button");
  ASSERT_TRUE(button);
  auto stepped = road.click_step(button->center_x(), button->center_y());
  ASSERT_TRUE(stepped) << stepped.error().message;

  const std::string counted = step_count_text(1);
  auto counts = road.wait_until_the_border_says(counted);
  EXPECT_TRUE(counts) << counts.error().message;
  std::optional<Picture> shown;
  EXPECT_TRUE(eventually(
      [&] {
        shown = grab_screen(corner);
        return shown && lit_pixels(*shown) >= lit_pixels_needed;
      },
      20s))
      << "the badge is not drawn: " << (shown ? lit_pixels(*shown) : 0) << " lit pixels in the corner\n"
      << describe_windows();
}

}  // namespace
}  // namespace tarnwick::test
