#pragma once
// Pictures for checking the program's screenshots: the screen as the test itself sees it (the X
// server's root window, read with XGetImage, not through the program's capture code) and PNG files
// decoded with libspng (which the program's encoder does not use). One test thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/result.h"
#include "tests/support/spawned_process.h"

namespace tarnwick::test {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel

  std::size_t offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
  const std::uint8_t* pixel(int x, int y) const { return &rgba[offset(x, y)]; }
  std::uint8_t* pixel(int x, int y) { return &rgba[offset(x, y)]; }
};

// The root window's pixels in `area` (root coordinates), opaque.
std::optional<Picture> grab_screen(ScreenBox area);
// The whole root window.
std::optional<Picture> grab_screen();
// The screen as it came to hold still: the last grab of a run that ended when two grabs in a row agreed.
struct StillScreen {
  std::optional<Picture> picture;  // the last grab; none when the screen could not be read
  bool held_still = false;         // whether two grabs in a row agreed before the patience ran out
};
// Grabs `area` (root coordinates) again and again until two grabs in a row agree over `watched` (root
// coordinates; all of the grab when none is given), or `patience` runs out.
StillScreen grab_screen_when_still(ScreenBox area, std::chrono::milliseconds patience,
                                   std::optional<ScreenBox> watched = std::nullopt);
// The same for the whole root window.
StillScreen grab_screen_when_still(std::chrono::milliseconds patience, std::optional<ScreenBox> watched = std::nullopt);
// A PNG file's pixels as RGBA; an error when the file is missing or is no valid PNG.
core::Result<Picture> decode_png_file(const std::filesystem::path& file);

// How much of `box` (in `shown`'s coordinates) looks the same in `shot`, whose top-left corner lies at
// `shot_origin` in the same coordinates: the share of the box's pixels in both pictures whose red,
// green and blue each differ by at most `tolerance`; 0 when the pictures share none of the box.
double share_alike(const Picture& shown, const Picture& shot, ScreenBox box, int shot_origin_x, int shot_origin_y,
                   int tolerance = 16);

}  // namespace tarnwick::test
