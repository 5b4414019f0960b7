#include "system/screen_layout.h"

#include <gtest/gtest.h>

namespace tarnwick::system {
namespace {

TEST(ScreenLayout, RootPixelsBecomePointsFromThePrimaryCorner) {
  // The primary display starts at root pixel (1920, 1080): one display lies left of it, one above.
  const ScreenLayout layout{1920, 1080, 2.0};
  struct Case {
    double pixel_x, pixel_y;
    Point expected;
  };
  const Case cases[] = {
      {1920, 1080, {0, 0}},
      {1921, 1081, {0.5, 0.5}},
      {0, 1500, {-960, 210}},  // left of the primary: negative x
      {2000, 0, {40, -540}},   // above it: negative y
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::to_string(test.pixel_x) + "," + std::to_string(test.pixel_y));
    EXPECT_EQ(layout.to_points(test.pixel_x, test.pixel_y), test.expected);
    EXPECT_EQ(layout.to_pixels(test.expected), (Point{test.pixel_x, test.pixel_y})) << "and back";
  }
  EXPECT_EQ(layout.to_points(PixelRect{1920, 0, 2560, 1080}), (Rect{0, -540, 1280, 540}));
}

TEST(Rect, ContainsIsHalfOpen) {
  const Rect rect{10, 20, 30, 40};
  EXPECT_TRUE(rect.contains({10, 20}));
  EXPECT_TRUE(rect.contains({39.999, 59.999}));
  EXPECT_FALSE(rect.contains({40, 30}));
  EXPECT_FALSE(rect.contains({20, 60}));
  EXPECT_FALSE(rect.contains({9.999, 30}));
}

}  // namespace
}  // namespace tarnwick::system
