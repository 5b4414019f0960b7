#include "screenshot/png_image_data.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <thread>

#include "core/runtime.h"
#include "screenshot/deflate_splice.h"
#include "screenshot/libdeflate_compressor.h"
#include "screenshot/png_row_filter.h"

namespace tarnwick::screenshot {
namespace {

constexpr int fastest_level = 1;
// A band small enough to spread a full-HD screen over eight cores, large enough that the joints and
// the hand-overs cost nothing measurable.
constexpr std::size_t min_band_bytes = 512 * 1024;
constexpr unsigned max_bands = 8;
constexpr std::uint32_t adler_base = 65521;
// zlib header: deflate with a 32 KiB window, fastest compression, no dictionary.
constexpr std::uint8_t zlib_header[2] = {0x78, 0x01};

struct Band {
  std::uint32_t first_row = 0;
  std::uint32_t rows = 0;
  std::vector<std::uint8_t> deflated;
  std::uint32_t adler = 1;  // of the band's filtered bytes
  bool done = false;
};

// Filters and deflates one band; all but the last end on a byte-aligned, non-final block.
void compress_band(const std::uint8_t* rgba, std::uint32_t width, bool last, Band& band) {
  const std::size_t length = (static_cast<std::size_t>(width) * 4 + 1) * band.rows;
  // Uninitialised on purpose: every byte is written by the filter, and untouched pages cost nothing.
  auto filtered = std::make_unique_for_overwrite<std::uint8_t[]>(length);
  filter_rgba_rows(rgba, width, band.first_row, band.rows, filtered.get());
  band.adler = libdeflate_adler32(1, filtered.get(), length);

  DeflateCompressorPtr compressor = make_deflate_compressor(fastest_level);
  if (!compressor) return;
  band.deflated.resize(libdeflate_deflate_compress_bound(compressor.get(), length));
  const std::size_t written =
      libdeflate_deflate_compress(compressor.get(), filtered.get(), length, band.deflated.data(), band.deflated.size());
  if (written == 0) return;
  band.deflated.resize(written);
  band.done = last || make_spliceable(band.deflated);
}

// The Adler-32 of two pieces joined, from the pieces' sums and the second one's length.
std::uint32_t adler32_join(std::uint32_t first, std::uint32_t second, std::size_t second_length) {
  const std::uint64_t length = second_length % adler_base;
  const std::uint64_t first_low = first & 0xFFFF, first_high = first >> 16;
  const std::uint64_t low = (first_low + (second & 0xFFFF) + adler_base - 1) % adler_base;
  const std::uint64_t high = (first_high + (second >> 16) + length * first_low + adler_base - length) % adler_base;
  return static_cast<std::uint32_t>(high << 16 | low);
}

unsigned band_count(std::uint32_t width, std::uint32_t height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * 4 * height;
  const std::size_t by_size = std::max<std::size_t>(1, bytes / min_band_bytes);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<std::size_t>({by_size, cores, max_bands, height}));
}

std::vector<Band> cut_into_bands(std::uint32_t height, unsigned count) {
  std::vector<Band> bands(count);
  std::uint32_t row = 0;
  for (unsigned index = 0; index < count; ++index) {
    bands[index].first_row = row;
    bands[index].rows = height / count + (index < height % count ? 1 : 0);
    row += bands[index].rows;
  }
  return bands;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.insert(out.end(), {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                         static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

}  // namespace

std::optional<std::vector<std::uint8_t>> compress_png_image_data(const std::uint8_t* rgba, std::uint32_t width,
                                                                 std::uint32_t height, core::Runtime& runtime) {
  std::vector<Band> bands = cut_into_bands(height, band_count(width, height));
  runtime.run_parallel(bands.size(),
                       [&](std::size_t index) { compress_band(rgba, width, index + 1 == bands.size(), bands[index]); });
  // A band that could not be joined (never expected of libdeflate's output) gets the image done whole.
  const bool joined = std::all_of(bands.begin(), bands.end(), [](const Band& band) { return band.done; });
  if (!joined && bands.size() > 1) {
    bands = cut_into_bands(height, 1);
    compress_band(rgba, width, true, bands.front());
  }
  if (!bands.front().done) return std::nullopt;

  std::size_t total = sizeof zlib_header + 4;
  for (const Band& band : bands) total += band.deflated.size();
  std::vector<std::uint8_t> stream;
  stream.reserve(total);
  stream.insert(stream.end(), std::begin(zlib_header), std::end(zlib_header));
  std::uint32_t adler = 1;
  for (Band& band : bands) {
    stream.insert(stream.end(), band.deflated.begin(), band.deflated.end());
    adler = adler32_join(adler, band.adler, (static_cast<std::size_t>(width) * 4 + 1) * band.rows);
    band.deflated = {};
  }
  put_u32(stream, adler);
  return stream;
}

}  // namespace tarnwick::screenshot
