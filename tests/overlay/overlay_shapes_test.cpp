#include "overlay/overlay_shapes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick::overlay {
namespace {

bool covers(const std::vector<framework::ShapeRect>& rects, double x, double y) {
  for (const auto& rect : rects) {
    if (rect.x <= x && x < rect.x + rect.width && rect.y <= y && y < rect.y + rect.height) return true;
  }
  return false;
}

TEST(OverlayShapes, TheBorderPaintsItsRingOutsideTheAreaAndItsBadgeInside) {
  const system::Size window{692, 532};  // an area of 640 x 480 with 26 points around it
  const auto shape = border_paint_shape(window, 26, true);
  struct Probe {
    const char* what;
    double x, y;
    bool solid, soft;
  };
  const Probe probes[] = {
      {"ring, left edge", 24.5, 266, true, true},
      {"ring, top edge", 346, 23.5, true, true},
      {"ring, bottom edge", 346, 506.5, true, true},
      {"ring, right edge", 667.5, 266, true, true},
      {"outside the ring: its glow", 15, 266, false, true},
      {"inside the area, by the ring: its glow", 30, 266, false, true},
      {"far outside the ring", 2, 266, false, false},
      {"the area's middle", 346, 266, false, false},
      {"the ring's rounded corner leaves its square corner out", 23.5, 23.5, false, true},
      {"badge, right end", 692 - 26 - 10 - 14, 26 + 10 + 14, true, true},
      {"badge, left end", 692 - 26 - 10 - 120 + 14, 26 + 10 + 14, true, true},
      {"the badge's rounded end leaves its corner out", 692 - 26 - 10 - 0.5, 26 + 10 + 0.5, false, true},
      {"below the badge", 692 - 26 - 10 - 60, 26 + 10 + 28 + 30, false, false},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.what);
    EXPECT_EQ(covers(shape.solid, probe.x, probe.y), probe.solid);
    EXPECT_EQ(covers(shape.soft, probe.x, probe.y), probe.soft);
  }
}

TEST(OverlayShapes, WithoutTheRingOnlyTheBadgeIsPainted) {
  const auto shape = border_paint_shape({1972, 1132}, 26, false);
  EXPECT_FALSE(covers(shape.solid, 24.5, 566));
  EXPECT_FALSE(covers(shape.soft, 24.5, 566));
  EXPECT_TRUE(covers(shape.solid, 1972 - 26 - 10 - 60, 26 + 10 + 14));
}

TEST(OverlayShapes, TheCountdownPaintsItsWholeBoxWithRoundedCorners) {
  const auto square = countdown_paint_shape({400, 300}, 0);
  EXPECT_TRUE(covers(square.solid, 0.5, 0.5));
  EXPECT_TRUE(covers(square.solid, 399.5, 299.5));
  const auto rounded = countdown_paint_shape({400, 300}, 13);
  EXPECT_FALSE(covers(rounded.solid, 0.5, 0.5));
  EXPECT_TRUE(covers(rounded.solid, 13, 0.5));
  EXPECT_TRUE(covers(rounded.solid, 200, 150));
  EXPECT_TRUE(covers(rounded.soft, 0.5, 0.5));
}

}  // namespace
}  // namespace tarnwick::overlay
