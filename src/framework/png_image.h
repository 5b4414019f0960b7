#pragma once
// Decodes a PNG file held in memory into an RGBA `Image`, whatever its colour type and depth (8 bits a
// channel out). Pure; any thread. A damaged or truncated file is an error, never a partial picture.

#include <cstdint>
#include <span>

#include "core/result.h"
#include "framework/image.h"

namespace tarnwick::framework {

core::Result<Image> decode_png(std::span<const std::uint8_t> bytes);

}  // namespace tarnwick::framework
