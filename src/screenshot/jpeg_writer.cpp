#include "screenshot/jpeg_writer.h"

#include <turbojpeg.h>

#include <memory>
#include <string>

namespace tarnwick::screenshot {
namespace {

struct TurboJpegDestroy {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegPtr = std::unique_ptr<void, TurboJpegDestroy>;

struct TurboJpegFree {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using TurboJpegBuffer = std::unique_ptr<unsigned char, TurboJpegFree>;

// The largest dimension a JPEG frame header can state.
constexpr std::uint32_t jpeg_max_dimension = 65535;

}  // namespace

core::Result<std::vector<std::uint8_t>> write_jpeg_rgbx(const std::uint8_t* rgba, std::uint32_t width,
                                                        std::uint32_t height, int quality) {
  if (width > jpeg_max_dimension || height > jpeg_max_dimension)
    return core::Error("JPEG encoding failed: image size " + std::to_string(width) + "x" + std::to_string(height) +
                       " exceeds the format's limit of 65535");

  TurboJpegPtr compressor(tjInitCompress());
  if (!compressor) return core::Error(std::string("JPEG encoding failed: ") + tjGetErrorStr2(nullptr));

  unsigned char* output = nullptr;
  unsigned long output_length = 0;
  // TJPF_RGBX reads red, green and blue and skips the fourth byte: the alpha is dropped without a copy.
  const int status = tjCompress2(compressor.get(), rgba, static_cast<int>(width), 0, static_cast<int>(height),
                                 TJPF_RGBX, &output, &output_length, TJSAMP_444, quality, 0);
  TurboJpegBuffer owned(output);
  if (status != 0) return core::Error(std::string("JPEG encoding failed: ") + tjGetErrorStr2(compressor.get()));
  return std::vector<std::uint8_t>(owned.get(), owned.get() + output_length);
}

}  // namespace tarnwick::screenshot
