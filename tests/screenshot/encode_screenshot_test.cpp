#include "screenshot/encode_screenshot.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "core/panic.h"
#include "core/runtime.h"

namespace tarnwick::screenshot {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool is_png(const Bytes& bytes) { return bytes.size() > 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool is_jpeg(const Bytes& bytes) {
  return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::uint32_t read_u32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

struct Chunk {
  std::string type;
  Bytes data;
};

std::vector<Chunk> png_chunks(const Bytes& png) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = read_u32(&png[at]);
    chunks.push_back({std::string(reinterpret_cast<const char*>(&png[at + 4]), 4),
                      Bytes(png.begin() + at + 8, png.begin() + at + 8 + length)});
    at += 12 + length;
  }
  return chunks;
}

struct SpngFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Decodes with libspng, which the encoder does not use.
Bytes decode_png_rgba(const Bytes& png, std::uint32_t& width, std::uint32_t& height) {
  std::unique_ptr<spng_ctx, SpngFree> context(spng_ctx_new(0));
  EXPECT_EQ(spng_set_png_buffer(context.get(), png.data(), png.size()), 0);
  spng_ihdr header{};
  EXPECT_EQ(spng_get_ihdr(context.get(), &header), 0);
  width = header.width;
  height = header.height;
  std::size_t size = 0;
  EXPECT_EQ(spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size), 0);
  Bytes pixels(size);
  EXPECT_EQ(spng_decode_image(context.get(), pixels.data(), size, SPNG_FMT_RGBA8, 0), 0);
  return pixels;
}

Bytes decode_jpeg_rgb(const Bytes& jpeg, int& width, int& height) {
  tjhandle decoder = tjInitDecompress();
  int subsampling = 0, colourspace = 0;
  EXPECT_EQ(tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colourspace), 0);
  Bytes pixels(static_cast<std::size_t>(width) * height * 3);
  EXPECT_EQ(tjDecompress2(decoder, jpeg.data(), jpeg.size(), pixels.data(), width, 0, height, TJPF_RGB, 0), 0);
  tjDestroy(decoder);
  return pixels;
}

system::RgbaImage image_of(std::uint32_t width, std::uint32_t height, Bytes pixels) {
  return system::RgbaImage{width, height, std::move(pixels)};
}

// Noise with a few smooth bands: every row filter wins somewhere.
system::RgbaImage varied_image(std::uint32_t width, std::uint32_t height, unsigned seed) {
  std::mt19937 random(seed);
  Bytes pixels(static_cast<std::size_t>(width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      switch (y / 8 % 4) {
        case 0:
          for (int c = 0; c < 4; ++c) pixel[c] = static_cast<std::uint8_t>(random());
          break;
        case 1:
          for (int c = 0; c < 4; ++c) pixel[c] = static_cast<std::uint8_t>(x * 3 + c * 40);
          break;
        case 2:
          for (int c = 0; c < 4; ++c) pixel[c] = static_cast<std::uint8_t>(y * 5 + c * 17);
          break;
        default:
          for (int c = 0; c < 4; ++c) pixel[c] = static_cast<std::uint8_t>(x + y + random() % 7);
          break;
      }
    }
  }
  return image_of(width, height, std::move(pixels));
}

Bytes encode(system::RgbaImage image, std::size_t limit = png_size_limit) {
  // Two blocking threads: a large image's bands outnumber them, and the caller takes the rest.
  core::Runtime runtime(2);
  auto encoded = encode_screenshot(std::move(image), runtime, limit);
  EXPECT_TRUE(encoded) << encoded.error().message;
  return encoded ? *encoded : Bytes{};
}

TEST(EncodeScreenshot, PngKeepsEveryPixelAndItsAlphaThroughAnotherDecoder) {
  struct Case {
    const char* name;
    system::RgbaImage image;
  };
  Case cases[] = {
      {"2x2 with transparent and half-transparent pixels",
       image_of(2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 17, 34, 51, 1})},
      {"97x61 noise and gradients", varied_image(97, 61, 7)},
      {"1920x1080, filtered and deflated in bands on several threads", varied_image(1920, 1080, 9)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const system::RgbaImage original = c.image;
    const Bytes png = encode(std::move(c.image));
    ASSERT_TRUE(is_png(png));

    const auto chunks = png_chunks(png);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    for (std::size_t index = 1; index + 1 < chunks.size(); ++index) EXPECT_EQ(chunks[index].type, "IDAT");
    const Bytes& header = chunks.front().data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(read_u32(&header[0]), original.width);
    EXPECT_EQ(read_u32(&header[4]), original.height);
    EXPECT_EQ(Bytes(header.begin() + 8, header.end()), (Bytes{8, 6, 0, 0, 0}));  // depth 8, RGBA, no interlace

    std::uint32_t width = 0, height = 0;
    EXPECT_EQ(decode_png_rgba(png, width, height), original.pixels);
    EXPECT_EQ(width, original.width);
    EXPECT_EQ(height, original.height);
  }
}

TEST(EncodeScreenshot, RowsAreFilteredAdaptivelyWithAllFiveFilters) {
  const Bytes png = encode(varied_image(120, 160, 3));
  Bytes stream;
  for (const Chunk& chunk : png_chunks(png))
    if (chunk.type == "IDAT") stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
  Bytes filtered(160 * (1 + 120 * 4));
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::size_t length = 0;
  ASSERT_EQ(
      libdeflate_zlib_decompress(inflater, stream.data(), stream.size(), filtered.data(), filtered.size(), &length),
      LIBDEFLATE_SUCCESS);
  libdeflate_free_decompressor(inflater);
  ASSERT_EQ(length, filtered.size());
  std::set<int> used;
  for (std::size_t row = 0; row < 160; ++row) used.insert(filtered[row * (1 + 120 * 4)]);
  EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(EncodeScreenshot, ThePngIsReplacedByAJpegOnlyWhenItExceedsTheLimit) {
  const Bytes png = encode(varied_image(64, 64, 11), SIZE_MAX);
  ASSERT_TRUE(is_png(png));
  EXPECT_EQ(encode(varied_image(64, 64, 11), png.size()), png);  // exactly at the limit: still the PNG
  EXPECT_TRUE(is_jpeg(encode(varied_image(64, 64, 11), png.size() - 1)));

  // The built-in limit: a noisy full-HD screen makes a PNG far above 6,200,000 bytes.
  std::mt19937 random(5);
  Bytes noise(1920 * 1080 * 4);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  EXPECT_TRUE(is_jpeg(encode(image_of(1920, 1080, std::move(noise)))));
  EXPECT_TRUE(is_png(encode(varied_image(1920, 1080, 1))));
}

TEST(EncodeScreenshot, JpegKeepsTheStoredColoursOfTransparentPixels) {
  for (const std::uint8_t alpha : {std::uint8_t{0}, std::uint8_t{128}, std::uint8_t{255}}) {
    SCOPED_TRACE(int{alpha});
    Bytes pixels;
    for (int index = 0; index < 16 * 16; ++index) pixels.insert(pixels.end(), {200, 40, 90, alpha});
    const Bytes jpeg = encode(image_of(16, 16, std::move(pixels)), 0);
    ASSERT_TRUE(is_jpeg(jpeg));
    int width = 0, height = 0;
    const Bytes rgb = decode_jpeg_rgb(jpeg, width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    for (std::size_t at = 0; at < rgb.size(); at += 3) {
      EXPECT_NEAR(rgb[at], 200, 3);
      EXPECT_NEAR(rgb[at + 1], 40, 3);
      EXPECT_NEAR(rgb[at + 2], 90, 3);
    }
  }
}

// The standard tables of ITU-T T.81 Annex K in natural order, and the zig-zag order DQT uses.
constexpr int luminance_table[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                     14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                     18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                     49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int chrominance_table[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                       24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                       99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                       99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
constexpr int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                            41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                            30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

TEST(EncodeScreenshot, JpegIsBaselineJfifAtQuality85WithoutChromaSubsampling) {
  const Bytes jpeg = encode(varied_image(40, 24, 2), 0);
  ASSERT_TRUE(is_jpeg(jpeg));
  bool jfif = false, baseline = false;
  int tables = 0;
  for (std::size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
    const std::uint8_t marker = jpeg[at + 1];
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    const std::uint8_t* data = &jpeg[at + 4];
    if (marker == 0xE0) jfif = std::memcmp(data, "JFIF\0", 5) == 0;
    if (marker == 0xC1 || marker == 0xC2) ADD_FAILURE() << "not a baseline frame";
    if (marker == 0xC0) {
      baseline = true;
      EXPECT_EQ(data[0], 8);  // precision
      EXPECT_EQ(std::size_t{data[1]} << 8 | data[2], 24u);
      EXPECT_EQ(std::size_t{data[3]} << 8 | data[4], 40u);
      ASSERT_EQ(data[5], 3);  // Y, Cb, Cr
      for (int component = 0; component < 3; ++component) EXPECT_EQ(data[6 + component * 3 + 1], 0x11);
    }
    if (marker == 0xDB) {
      for (std::size_t offset = 0; offset + 65 <= length - 2; offset += 65) {
        const int id = data[offset] & 0x0F;
        const int* table = id == 0 ? luminance_table : chrominance_table;
        for (int index = 0; index < 64; ++index) {
          const int expected = std::max(1, (table[zigzag[index]] * 30 + 50) / 100);
          EXPECT_EQ(data[offset + 1 + index], expected) << "table " << id << " entry " << index;
        }
        ++tables;
      }
    }
    if (marker == 0xDA) break;  // the scan follows
    at += 2 + length;
  }
  EXPECT_TRUE(jfif);
  EXPECT_TRUE(baseline);
  EXPECT_EQ(tables, 2);
}

TEST(EncodeScreenshot, ABufferOfTheWrongLengthPanicsWithItsSizes) {
  struct Case {
    std::uint32_t width, height;
    std::size_t length;
    const char* message;
  };
  const Case cases[] = {
      {2, 2, 15, "Invalid buffer length: expected 16 got 15 for 2x2 image"},
      {2, 2, 17, "Invalid buffer length: expected 16 got 17 for 2x2 image"},
      {0, 3, 4, "Invalid buffer length: expected 0 got 4 for 0x3 image"},
      {4294967295u, 4294967295u, 0,
       "Invalid buffer length: expected 73786976260478468100 got 0 for 4294967295x4294967295 image"},
  };
  core::Runtime runtime(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      (void)encode_screenshot(image_of(c.width, c.height, Bytes(c.length)), runtime);
      ADD_FAILURE() << "no panic";
    } catch (const core::Panic& panic) {
      EXPECT_EQ(panic.info().message, c.message);
    }
  }
}

TEST(EncodeScreenshot, AnEmptyImageIsAnEncoderError) {
  core::Runtime runtime(1);
  for (const auto& [width, height] : {std::pair{0u, 5u}, std::pair{5u, 0u}, std::pair{0u, 0u}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    auto encoded = encode_screenshot(image_of(width, height, {}), runtime);
    ASSERT_FALSE(encoded);
    EXPECT_FALSE(encoded.error().message.empty());
  }
}

}  // namespace
}  // namespace tarnwick::screenshot
