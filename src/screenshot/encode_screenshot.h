#pragma once
// Turns one step's raw screenshot into the file that is uploaded: a lossless PNG as a rule, and a
// quality-85 JPEG when the PNG would be larger than the size limit (big, photo-like screens). The bytes
// tell which format they are. CPU-bound and meant for the blocking pool, whose other threads help with
// a large PNG's bands; it touches no shared state, so any number run at once. The image is consumed: its pixels are
// freed when the call returns. Encoder failures are error values; a pixel buffer whose length is not width × height × 4
// is a fault of the capture path and panics ("Invalid buffer length: expected 16 got 15 for 2x2 image").

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/result.h"
#include "system/screen_capture.h"

namespace tarnwick::core {
class Runtime;
}

namespace tarnwick::screenshot {

inline constexpr std::size_t png_size_limit = 6'200'000;  // a PNG of exactly this many bytes is kept
inline constexpr int jpeg_quality = 85;

using EncodedScreenshot = std::vector<std::uint8_t>;

core::Result<EncodedScreenshot> encode_screenshot(system::RgbaImage image, core::Runtime& runtime,
                                                  std::size_t png_limit = png_size_limit);

}  // namespace tarnwick::screenshot
