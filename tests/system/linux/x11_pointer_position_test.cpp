#include "system/linux/x11_pointer_position.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tarnwick::system::linux_impl {
namespace {

// One display at the root's corner: points are root pixels.
TEST(X11PointerPosition, AnswersWhereThePointerWasMoved) {
  X11PointerPosition pointer;
  for (const Point point : {Point{17, 23}, Point{640, 401}}) {
    ASSERT_EQ(
        std::system(("xdotool mousemove " + std::to_string(int(point.x)) + " " + std::to_string(int(point.y))).c_str()),
        0);
    auto position = pointer.query();
    ASSERT_TRUE(position) << position.error().message;
    EXPECT_EQ(*position, point);
  }
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
