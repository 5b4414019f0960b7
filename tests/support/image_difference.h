#pragma once
// Where two screenshots differ, as text for a failure message: how many pixels differ in colour and the
// first of them (as RRGGBB); empty when they agree. Header only; any thread.

#include <cstddef>
#include <cstdio>
#include <string>

#include "system/screen_capture.h"

namespace tarnwick::test {

inline std::string image_difference(const system::RgbaImage& a, const system::RgbaImage& b) {
  if (a.width != b.width || a.height != b.height) return "the images differ in size";
  std::size_t count = 0;
  std::string first;
  for (std::size_t index = 0; index + 3 < a.pixels.size() && index + 3 < b.pixels.size(); index += 4) {
    if (a.pixels[index] == b.pixels[index] && a.pixels[index + 1] == b.pixels[index + 1] &&
        a.pixels[index + 2] == b.pixels[index + 2])
      continue;
    if (count++ == 0) {
      char text[96];
      std::snprintf(text, sizeof text, "first at (%zu, %zu): %02x%02x%02x vs %02x%02x%02x", index / 4 % a.width,
                    index / 4 / a.width, a.pixels[index], a.pixels[index + 1], a.pixels[index + 2], b.pixels[index],
                    b.pixels[index + 1], b.pixels[index + 2]);
      first = text;
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ, " + first;
}

}  // namespace tarnwick::test
