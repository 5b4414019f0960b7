#pragma once
// Baseline JFIF JPEG of an 8-bit RGBA screenshot through TurboJPEG: the alpha byte is ignored (the
// colours are kept as stored, not blended), three components at full resolution (4:4:4) and the
// standard tables scaled to the given quality. TurboJPEG catches libjpeg's errors inside its own calls,
// so none unwinds through our frames. Pure; any thread. Encoder failures are values.

#include <cstdint>
#include <vector>

#include "core/result.h"

namespace tarnwick::screenshot {

// `rgba` holds exactly width * height * 4 bytes, rows packed top to bottom.
core::Result<std::vector<std::uint8_t>> write_jpeg_rgbx(const std::uint8_t* rgba, std::uint32_t width,
                                                        std::uint32_t height, int quality);

}  // namespace tarnwick::screenshot
