#include "screenshot/encode_screenshot.h"

#include <string>

#include "core/panic.h"
#include "screenshot/jpeg_writer.h"
#include "screenshot/png_writer.h"

namespace tarnwick::screenshot {
namespace {

// Decimal text of width × height × channels, exact even where it would not fit in 64 bits.
std::string expected_length_text(std::uint32_t width, std::uint32_t height, unsigned channels) {
  unsigned __int128 product = static_cast<unsigned __int128>(width) * height * channels;
  if (product == 0) return "0";
  std::string digits;
  while (product > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(product % 10)));
    product /= 10;
  }
  return digits;
}

// The pixel buffer must be exactly width × height × channels bytes; a product that overflows never
// matches.
void check_buffer_length(std::size_t actual, std::uint32_t width, std::uint32_t height, unsigned channels) {
  std::size_t expected = 0;
  const bool overflows =
      __builtin_mul_overflow(static_cast<std::size_t>(width), static_cast<std::size_t>(height), &expected) ||
      __builtin_mul_overflow(expected, static_cast<std::size_t>(channels), &expected);
  if (!overflows && expected == actual) return;
  core::panic("Invalid buffer length: expected " + expected_length_text(width, height, channels) + " got " +
              std::to_string(actual) + " for " + std::to_string(width) + "x" + std::to_string(height) + " image");
}

}  // namespace

core::Result<EncodedScreenshot> encode_screenshot(system::RgbaImage image, core::Runtime& runtime,
                                                  std::size_t png_limit) {
  const system::RgbaImage owned = std::move(image);  // freed on every way out of this call
  check_buffer_length(owned.pixels.size(), owned.width, owned.height, 4);

  auto png = write_png_rgba(owned.pixels.data(), owned.width, owned.height, runtime);
  if (!png) return png.error();
  if (png->size() <= png_limit) return std::move(*png);
  *png = EncodedScreenshot();  // freed before the JPEG is made, not after

  return write_jpeg_rgbx(owned.pixels.data(), owned.width, owned.height, jpeg_quality);
}

}  // namespace tarnwick::screenshot
