#include "system/linux/rgba_swizzle.h"

#include <cstring>

namespace tarnwick::system::linux_impl {

void bgrx_to_rgba(const std::uint8_t* __restrict source, std::uint8_t* __restrict target, std::size_t pixel_count) {
  // Whole 32-bit words through memcpy keep the loop free of aliasing and alignment doubts, which lets
  // GCC turn it into byte shuffles.
  for (std::size_t index = 0; index < pixel_count; ++index) {
    std::uint32_t pixel;
    std::memcpy(&pixel, source + index * 4, 4);
    const std::uint32_t rgba = 0xff000000u | (pixel & 0x0000ff00u) | ((pixel >> 16) & 0xffu) | ((pixel & 0xffu) << 16);
    std::memcpy(target + index * 4, &rgba, 4);
  }
}

}  // namespace tarnwick::system::linux_impl
