#pragma once
// A minimal PNG writer for 8-bit RGBA screenshots: IHDR (colour type 6, no interlace), one zlib stream
// in IDAT chunks, IEND; no ancillary chunks. Rows are filtered adaptively and deflated by libdeflate at
// its fastest level, which beats zlib's fastest level in both speed and size, in bands spread over the
// runtime's blocking pool for a large image (png_image_data.h). Any thread.
// Fails (as a value) for a zero or out-of-range size.

#include <cstdint>
#include <vector>

#include "core/result.h"

namespace tarnwick::core {
class Runtime;
}

namespace tarnwick::screenshot {

// `rgba` holds exactly width * height * 4 bytes, rows packed top to bottom.
core::Result<std::vector<std::uint8_t>> write_png_rgba(const std::uint8_t* rgba, std::uint32_t width,
                                                       std::uint32_t height, core::Runtime& runtime);

}  // namespace tarnwick::screenshot
