#include "session/tray_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>

namespace tarnwick::session {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

Pixel pixel_of(const framework::Image& image, std::uint32_t row, std::uint32_t column) {
  const std::uint8_t* p = &image.rgba[(std::size_t{row} * image.width + column) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(RecordingTrayIcon, GoldenPixels) {
  const framework::Image icon = recording_tray_icon();
  ASSERT_TRUE(icon.is_valid());
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  struct Case {
    std::uint32_t row, column;
    Pixel pixel;
  };
  const Pixel red{229, 62, 81, 255};
  const Pixel clear{0, 0, 0, 0};
  const Case cases[] = {
      {0, 0, clear},  // corner, outside the disc
      {15, 15, red},
      {10, 10, red},  // the square's middle and its corners, rows and columns 10 to 21
      {21, 21, red},
      {10, 21, red},
      {9, 10, {255, 255, 255, 255}},  // just outside the square: the disc, fully covered
      {22, 21, {255, 255, 255, 255}},
      {2, 15, {255, 255, 255, 252}},  // the disc's anti-aliased edge
      {3, 9, {255, 255, 255, 104}},
      {1, 15, clear},  // 14.51 from the centre: past the radius
      {30, 15, clear},
      {15, 1, clear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " column " << c.column);
    EXPECT_EQ(pixel_of(icon, c.row, c.column), c.pixel);
  }
  // Every edge pixel at once: the alpha channel's sum.
  std::uint64_t alpha_sum = 0;
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) alpha_sum += icon.rgba[i];
  EXPECT_EQ(alpha_sum, 157144u);
}

TEST(IdleTrayIcon, TheEmbeddedPngDecodesTo32By32) {
  EXPECT_GT(tray_icon_png().size(), 8u);
  auto image = tray_icon_image();
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(image->width, 32u);
  EXPECT_EQ(image->height, 32u);
  EXPECT_TRUE(image->is_valid());
  // A template picture: black with alpha, transparent in the corner, opaque in the middle.
  EXPECT_EQ(pixel_of(*image, 0, 0), (Pixel{0, 0, 0, 0}));
  EXPECT_EQ(pixel_of(*image, 16, 16), (Pixel{0, 0, 0, 255}));
}

}  // namespace
}  // namespace tarnwick::session
