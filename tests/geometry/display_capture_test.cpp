#include "geometry/display_capture.h"

#include <gtest/gtest.h>

#include "geometry/displays.h"
#include "system/fake/fake_screen_capture.h"

namespace tarnwick::geometry {
namespace {

using system::PixelRect;
using system::fake::FakeScreenCapture;

class DisplayCapture : public ::testing::Test {
 protected:
  // A 2x display at the root's left, a 1x display beside it.
  DisplayListing displays{{{1, "hidpi", {0, 0, 800, 500}, {0, 0, 1600, 1000}, true},
                           {2, "side", {800, 0, 1280, 800}, {1600, 0, 1280, 800}, false}}};
  FakeScreenCapture screen{2880, 1000};
};

TEST_F(DisplayCapture, WholeDisplayAtItsPixelDensity) {
  auto image = capture_display(displays, screen, 1);
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(image->width, 1600u);
  EXPECT_EQ(image->height, 1000u);
  EXPECT_EQ(screen.requests().back(), (PixelRect{0, 0, 1600, 1000}));
  EXPECT_FALSE(capture_display(displays, screen, 3));
}

TEST_F(DisplayCapture, AreaInPointsBecomesRootPixels) {
  auto hidpi = capture_display_area(displays, screen, 1, 10, 20, 100, 50);
  ASSERT_TRUE(hidpi) << hidpi.error().message;
  EXPECT_EQ(screen.requests().back(), (PixelRect{20, 40, 200, 100}));
  EXPECT_EQ(hidpi->width, 200u);

  auto side = capture_display_area(displays, screen, 2, 5, 6, 70, 80);
  ASSERT_TRUE(side) << side.error().message;
  EXPECT_EQ(screen.requests().back(), (PixelRect{1605, 6, 70, 80}));
  // The pixels are the screen's at those root coordinates.
  const std::uint32_t expected = FakeScreenCapture::pixel_at(1605, 6);
  EXPECT_EQ(side->pixels[0], expected & 0xff);
  EXPECT_EQ(side->pixels[1], (expected >> 8) & 0xff);
}

TEST_F(DisplayCapture, AreaOutsideItsDisplayFails) {
  EXPECT_TRUE(capture_display_area(displays, screen, 1, 700, 0, 100, 500));
  EXPECT_FALSE(capture_display_area(displays, screen, 1, 701, 0, 100, 500));
  EXPECT_FALSE(capture_display_area(displays, screen, 1, 0, 0, 0, 10));
  EXPECT_FALSE(capture_display_area(displays, screen, 9, 0, 0, 10, 10));
}

TEST_F(DisplayCapture, OverlaysAreLeftOutWhileWindowContentsAreKept) {
  const std::uint32_t badge = 0xff3322ddu;
  screen.show_window(77, {1700, 10, 40, 20}, badge);
  const auto first_pixel = [](const system::RgbaImage& image) {
    return std::uint32_t{image.pixels[0]} | std::uint32_t{image.pixels[1]} << 8 | std::uint32_t{image.pixels[2]} << 16 |
           std::uint32_t{image.pixels[3]} << 24;
  };

  auto unkept = capture_display_area(displays, screen, 2, 100, 10, 10, 10, {77});
  ASSERT_TRUE(unkept);
  EXPECT_EQ(first_pixel(*unkept), badge) << "nothing can be left out before contents are kept";
  {
    auto kept = screen.keep_window_contents();
    ASSERT_TRUE(kept);
    auto left_out = capture_display_area(displays, screen, 2, 100, 10, 10, 10, {77});
    ASSERT_TRUE(left_out);
    EXPECT_EQ(first_pixel(*left_out), FakeScreenCapture::pixel_at(1700, 10));
    EXPECT_EQ(screen.last_left_out(), (std::vector<std::uint64_t>{77}));
    auto plain = capture_display_area(displays, screen, 2, 100, 10, 10, 10);
    ASSERT_TRUE(plain);
    EXPECT_EQ(first_pixel(*plain), badge) << "only the windows asked for are left out";
  }
  EXPECT_EQ(screen.keepers(), 0);
}

TEST_F(DisplayCapture, PlacesOurWindowsJustLeftBecomeTheDisplaysRootPixels) {
  struct Case {
    const char* name;
    std::uint32_t display;
    system::Rect place;  // global points
    std::vector<PixelRect> vacated;
  };
  const Case cases[] = {
      {"at twice the density", 1, {10, 20, 100, 50}, {{20, 40, 200, 100}}},
      {"widened to whole pixels", 2, {805.5, 6.25, 10, 10}, {{1605, 6, 11, 11}}},
      {"cut at the display's edges", 2, {700, -10, 200, 100}, {{1600, 0, 100, 90}}},
      {"on another display", 2, {10, 20, 100, 50}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = capture_display(displays, screen, c.display, {}, {c.place});
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(screen.last_vacated(), c.vacated);
  }
}

}  // namespace
}  // namespace tarnwick::geometry
