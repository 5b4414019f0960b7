#include "system/linux/x11_image_conversion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "system/linux/rgba_swizzle.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::system::linux_impl {
namespace {

int mask_shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

double mask_scale(unsigned long mask) {
  const unsigned long maximum = mask >> mask_shift(mask);
  return maximum ? 255.0 / static_cast<double>(maximum) : 0.0;
}

// Any visual other than 32-bit little-endian BGRX: read pixel by pixel through the channel masks.
void convert_generic(XImage* image, std::uint8_t* target) {
  const int red_shift = mask_shift(image->red_mask);
  const int green_shift = mask_shift(image->green_mask);
  const int blue_shift = mask_shift(image->blue_mask);
  const double red_scale = mask_scale(image->red_mask);
  const double green_scale = mask_scale(image->green_mask);
  const double blue_scale = mask_scale(image->blue_mask);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      *target++ = static_cast<std::uint8_t>(((pixel & image->red_mask) >> red_shift) * red_scale + 0.5);
      *target++ = static_cast<std::uint8_t>(((pixel & image->green_mask) >> green_shift) * green_scale + 0.5);
      *target++ = static_cast<std::uint8_t>(((pixel & image->blue_mask) >> blue_shift) * blue_scale + 0.5);
      *target++ = 0xff;
    }
  }
}

// A frame often lands in memory the process has not touched yet, and a fault for each of its pages
// costs more than the conversion itself (tens of milliseconds for a 1080p frame on a busy machine):
// the pages are made present in one call before the frame is written. A kernel without it leaves
// them to the faults.
void populate_pages(std::uint8_t* start, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(page - 1);
  if (end > first) (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

bool is_bgrx(const XImage* image) {
  return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000 &&
         image->green_mask == 0xff00 && image->blue_mask == 0xff;
}

}  // namespace

RgbaImage to_rgba(XImage* image) {
  RgbaImage result;
  result.width = static_cast<std::uint32_t>(image->width);
  result.height = static_cast<std::uint32_t>(image->height);
  const std::size_t size = std::size_t{result.width} * result.height * 4;
  result.pixels.reserve(size);
  populate_pages(result.pixels.data(), size);
  result.pixels.resize(size);
  if (!is_bgrx(image)) {
    convert_generic(image, result.pixels.data());
    return result;
  }
  const auto* source = reinterpret_cast<const std::uint8_t*>(image->data);
  const std::size_t row_bytes = std::size_t{result.width} * 4;
  if (static_cast<std::size_t>(image->bytes_per_line) == row_bytes) {
    bgrx_to_rgba(source, result.pixels.data(), std::size_t{result.width} * result.height);
    return result;
  }
  for (std::uint32_t row = 0; row < result.height; ++row)
    bgrx_to_rgba(source + std::size_t{row} * image->bytes_per_line, result.pixels.data() + row * row_bytes,
                 result.width);
  return result;
}

}  // namespace tarnwick::system::linux_impl
