#include "screenshot/png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "screenshot/png_image_data.h"

namespace tarnwick::screenshot {
namespace {

constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t png_max_dimension = 0x7FFF'FFFF;  // the format's limit, 2^31 - 1
constexpr std::size_t max_chunk_length = 0x7FFF'FFFF;
constexpr std::size_t chunk_overhead = 12;  // length, type, CRC

void put_u32(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

// Appends one chunk; the CRC covers the type and the data.
void append_chunk(std::vector<std::uint8_t>& png, const char (&type)[5], const std::uint8_t* data, std::size_t length) {
  const std::size_t start = png.size();
  png.resize(start + chunk_overhead + length);
  std::uint8_t* at = png.data() + start;
  put_u32(at, static_cast<std::uint32_t>(length));
  std::memcpy(at + 4, type, 4);
  if (length > 0) std::memcpy(at + 8, data, length);
  put_u32(at + 8 + length, libdeflate_crc32(0, at + 4, 4 + length));
}

}  // namespace

core::Result<std::vector<std::uint8_t>> write_png_rgba(const std::uint8_t* rgba, std::uint32_t width,
                                                       std::uint32_t height, core::Runtime& runtime) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width == 0 || height == 0) return core::Error("PNG encoding failed: invalid image size " + size);
  if (width > png_max_dimension || height > png_max_dimension)
    return core::Error("PNG encoding failed: image size " + size + " exceeds the format's limit");

  auto image_data = compress_png_image_data(rgba, width, height, runtime);
  if (!image_data) return core::Error("PNG encoding failed: out of memory");
  const std::uint8_t* compressed = image_data->data();
  const std::size_t compressed_length = image_data->size();

  std::uint8_t header[13];
  put_u32(header, width);
  put_u32(header + 4, height);
  header[8] = 8;   // bit depth
  header[9] = 6;   // colour type: RGB with alpha
  header[10] = 0;  // compression method: deflate
  header[11] = 0;  // filter method: adaptive, five types
  header[12] = 0;  // no interlace

  const std::size_t idat_chunks = (compressed_length + max_chunk_length - 1) / max_chunk_length;
  std::vector<std::uint8_t> png;
  png.reserve(sizeof png_signature + chunk_overhead * (2 + idat_chunks) + sizeof header + compressed_length);
  png.insert(png.end(), std::begin(png_signature), std::end(png_signature));
  append_chunk(png, "IHDR", header, sizeof header);
  for (std::size_t offset = 0; offset < compressed_length; offset += max_chunk_length)
    append_chunk(png, "IDAT", compressed + offset, std::min(max_chunk_length, compressed_length - offset));
  append_chunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace tarnwick::screenshot
