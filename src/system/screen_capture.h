#pragma once
// Pixels of the screen as RGBA. An area is given in root pixels and clamped to the screen; an area
// that is empty after clamping, or that the server refuses, is an error (never a crash). Thread-safe;
// each calling thread gets its own X connection.

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "system/geometry.h"

namespace tarnwick::system {

// 8 bits per channel, rows top to bottom, no padding (stride = width * 4).
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;

  // The pixels of `area` (root pixels) after clamping it to the screen.
  virtual core::Result<RgbaImage> capture(PixelRect area) = 0;
};

}  // namespace tarnwick::system
