#pragma once
// Pixel format conversion for screen captures: the X server's little-endian 32-bit BGRX into RGBA with
// opaque alpha. Built at -O3 so the loop is vectorised; pure, any thread.

#include <cstddef>
#include <cstdint>

namespace tarnwick::system::linux_impl {

void bgrx_to_rgba(const std::uint8_t* source, std::uint8_t* target, std::size_t pixel_count);

}  // namespace tarnwick::system::linux_impl
