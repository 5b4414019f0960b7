#include "system/linux/x11_pointer_position.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tarnwick::system::linux_impl {
namespace {

TEST(X11PointerPosition, AnswersWhereThePointerWasMoved) {
  X11PointerPosition pointer;
  for (const PixelPoint point : {PixelPoint{17, 23}, PixelPoint{640, 401}}) {
    ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(point.x) + " " + std::to_string(point.y)).c_str()), 0);
    auto position = pointer.query();
    ASSERT_TRUE(position) << position.error().message;
    EXPECT_EQ(*position, point);
  }
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
