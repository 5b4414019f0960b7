#include "framework/png_image.h"

#include <spng.h>

#include <memory>
#include <string>

namespace tarnwick::framework {

namespace {

struct SpngContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngContextDeleter>;

// Pictures the tray and windows use are small; this bounds what a damaged header can make us allocate.
constexpr std::uint32_t max_side = 4096;

core::Error png_error(const char* operation, int code) {
  return core::Error(std::string("PNG ") + operation + " failed: " + spng_strerror(code));
}

}  // namespace

core::Result<Image> decode_png(std::span<const std::uint8_t> bytes) {
  SpngContext context(spng_ctx_new(0));
  if (!context) return core::Error("PNG decoder could not be created");
  spng_set_image_limits(context.get(), max_side, max_side);
  if (int code = spng_set_png_buffer(context.get(), bytes.data(), bytes.size()); code != 0)
    return png_error("read", code);
  spng_ihdr header{};
  if (int code = spng_get_ihdr(context.get(), &header); code != 0) return png_error("header", code);
  std::size_t size = 0;
  if (int code = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size); code != 0)
    return png_error("size", code);
  Image image;
  image.width = header.width;
  image.height = header.height;
  image.rgba.resize(size);
  if (int code = spng_decode_image(context.get(), image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS); code != 0)
    return png_error("decode", code);
  if (!image.is_valid()) return core::Error("PNG decode gave a picture of the wrong size");
  return image;
}

}  // namespace tarnwick::framework
