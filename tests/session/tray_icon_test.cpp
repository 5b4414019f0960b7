#include "session/tray_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tarnwick::session {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

Pixel pixel_of(const framework::Image& image, std::uint32_t row, std::uint32_t column) {
  const std::uint8_t* p = &image.rgba[(std::size_t{row} * image.width + column) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The colour a pixel shows on a grey panel of brightness `panel` (0 black, 255 white).
std::array<int, 3> shown_over(const Pixel& pixel, int panel) {
  std::array<int, 3> shown{};
  for (int channel = 0; channel < 3; ++channel)
    shown[channel] = (pixel[channel] * pixel[3] + panel * (255 - pixel[3]) + 127) / 255;
  return shown;
}

bool stands_out(const std::array<int, 3>& shown, const std::array<int, 3>& around) {
  int difference = 0;
  for (int channel = 0; channel < 3; ++channel)
    difference = std::max(difference, std::abs(shown[channel] - around[channel]));
  return difference >= 96;
}

const Pixel white{255, 255, 255, 255};
const Pixel red{229, 62, 81, 255};

TEST(RecordingTrayIcon, IsARoundWhiteDiscWithARedSquareInItsMiddle) {
  const framework::Image icon = recording_tray_icon();
  ASSERT_TRUE(icon.is_valid());
  ASSERT_EQ(icon.width, tray_icon_side);
  ASSERT_EQ(icon.height, tray_icon_side);
  const std::uint32_t last = tray_icon_side - 1;

  std::uint32_t red_first = tray_icon_side, red_last = 0, partly_covered = 0;
  for (std::uint32_t row = 0; row < tray_icon_side; ++row) {
    for (std::uint32_t column = 0; column < tray_icon_side; ++column) {
      SCOPED_TRACE(::testing::Message() << "row " << row << " column " << column);
      const Pixel pixel = pixel_of(icon, row, column);
      // Centred and round: the same seen in a mirror, upside down, or turned by a quarter.
      ASSERT_EQ(pixel, pixel_of(icon, row, last - column));
      ASSERT_EQ(pixel, pixel_of(icon, last - row, column));
      ASSERT_EQ(pixel, pixel_of(icon, column, row));
      if (pixel[3] == 0) continue;
      if (pixel == red) {
        red_first = std::min(red_first, column);
        red_last = std::max(red_last, column);
        continue;
      }
      // The rest is the disc: white, its edge smoothed.
      ASSERT_EQ((Pixel{pixel[0], pixel[1], pixel[2], 255}), white);
      if (pixel[3] < 255) {
        ++partly_covered;
        const float dx = static_cast<float>(column) - 15.5f, dy = static_cast<float>(row) - 15.5f;
        EXPECT_GT(std::sqrt(dx * dx + dy * dy), 12.0f) << "only the disc's rim is smoothed";
      }
    }
  }
  EXPECT_GT(partly_covered, 0u) << "the disc's edge is smoothed";
  EXPECT_EQ(pixel_of(icon, 0, 0)[3], 0) << "the corners are clear";
  // The disc fills the icon, short of a pixel or two at its edge.
  std::uint32_t disc_first = 0;
  while (pixel_of(icon, 15, disc_first)[3] == 0) ++disc_first;
  EXPECT_GE(disc_first, 1u);
  EXPECT_LE(disc_first, 3u);

  // The square: a third of the icon's side or so, solid red from edge to edge.
  ASSERT_LT(red_first, red_last);
  const std::uint32_t side = red_last - red_first + 1;
  EXPECT_GE(side, 9u);
  EXPECT_LE(side, 13u);
  for (std::uint32_t row = red_first; row <= red_last; ++row)
    for (std::uint32_t column = red_first; column <= red_last; ++column)
      EXPECT_EQ(pixel_of(icon, row, column), red) << "row " << row << " column " << column;
  EXPECT_EQ(pixel_of(icon, red_first - 1, red_first), white) << "the disc is solid around the square";
}

// The recording picture keeps its own colours, so it must read on a dark panel and on a light one.
TEST(RecordingTrayIcon, StandsOutOnADarkAndOnALightPanel) {
  const framework::Image icon = recording_tray_icon();
  const std::array<int, 3> square_on_black = shown_over(pixel_of(icon, 15, 15), 0);
  for (const int panel : {0, 40, 128, 215, 255}) {
    SCOPED_TRACE(::testing::Message() << "panel " << panel);
    const std::array<int, 3> background{panel, panel, panel};
    const auto square = shown_over(pixel_of(icon, 15, 15), panel);
    const auto disc = shown_over(pixel_of(icon, 15, 5), panel);
    EXPECT_TRUE(stands_out(square, background) || stands_out(disc, background)) << "the icon shows";
    EXPECT_TRUE(stands_out(square, disc)) << "the square shows on its disc";
    EXPECT_EQ(square, square_on_black) << "the square is opaque";
  }
}

// The idle picture is symbolic: only its alpha draws the shape, and the desktop paints it in the panel's
// colour, so it shows on a dark panel and on a light one alike.
TEST(IdleTrayIcon, IsASymbolicPictureOfTheIconsSize) {
  EXPECT_GT(tray_icon_png().size(), 8u);
  auto image = tray_icon_image();
  ASSERT_TRUE(image) << image.error().message;
  ASSERT_TRUE(image->is_valid());
  EXPECT_EQ(image->width, tray_icon_side);
  EXPECT_EQ(image->height, tray_icon_side);
  std::size_t clear = 0, solid = 0;
  for (std::uint32_t row = 0; row < image->height; ++row) {
    for (std::uint32_t column = 0; column < image->width; ++column) {
      const Pixel pixel = pixel_of(*image, row, column);
      EXPECT_EQ((Pixel{pixel[0], pixel[1], pixel[2], 0}), (Pixel{0, 0, 0, 0}))
          << "row " << row << " column " << column << ": a colour the desktop would not repaint";
      clear += pixel[3] == 0;
      solid += pixel[3] == 255;
    }
  }
  EXPECT_GT(clear, 0u) << "a shape, not a filled square";
  EXPECT_GT(solid, 0u);
  EXPECT_EQ(pixel_of(*image, 0, 0)[3], 0) << "the corner is clear";
  EXPECT_EQ(pixel_of(*image, 16, 16)[3], 255) << "the middle is drawn";
}

}  // namespace
}  // namespace tarnwick::session
