#include "screenshot/deflate_splice.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <random>
#include <string>

namespace tarnwick::screenshot {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes deflate_alone(const Bytes& data, int level) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  Bytes out(libdeflate_deflate_compress_bound(compressor, data.size()));
  out.resize(libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

// zlib's inflater, which shares no code with the splicer or the compressor; empty unless the stream
// ends exactly where its bytes do.
Bytes inflate_raw(const Bytes& stream, std::size_t expected_length) {
  z_stream inflater{};
  if (inflateInit2(&inflater, -15) != Z_OK) return {};
  Bytes out(expected_length + 1);
  inflater.next_in = const_cast<Bytes::value_type*>(stream.data());
  inflater.avail_in = static_cast<uInt>(stream.size());
  inflater.next_out = out.data();
  inflater.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&inflater, Z_FINISH);
  const bool whole = status == Z_STREAM_END && inflater.avail_in == 0;
  out.resize(out.size() - inflater.avail_out);
  inflateEnd(&inflater);
  return whole ? out : Bytes{};
}

Bytes random_bytes(std::size_t length, unsigned seed, int alphabet) {
  std::mt19937 random(seed);
  Bytes bytes(length);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() % static_cast<unsigned>(alphabet));
  return bytes;
}

Bytes text_like(std::size_t length) {
  const std::string words = "the step text names the control under the click; ";
  Bytes bytes;
  while (bytes.size() < length) bytes.insert(bytes.end(), words.begin(), words.end());
  bytes.resize(length);
  return bytes;
}

TEST(DeflateSplice, SplicedStreamsInflateAsOneToTheirJoinedData) {
  struct Case {
    const char* name;
    std::vector<Bytes> pieces;
    int level;
  };
  const Case cases[] = {
      {"fixed-code blocks of a few bytes", {Bytes{1, 2, 3}, Bytes{4}, Bytes{5, 5, 5, 5}}, 1},
      {"dynamic-code blocks of repetitive text", {text_like(5000), text_like(70000), text_like(9)}, 1},
      {"stored blocks of noise", {random_bytes(100000, 1, 256), random_bytes(3000, 2, 256)}, 1},
      {"stored blocks only", {text_like(70000), random_bytes(10, 3, 256)}, 0},
      {"many blocks at the strongest level", {random_bytes(600000, 4, 16), text_like(200000)}, 12},
      {"an empty piece in the middle", {text_like(100), Bytes{}, text_like(100)}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes joined_data, joined_stream;
    for (std::size_t index = 0; index < c.pieces.size(); ++index) {
      Bytes stream = deflate_alone(c.pieces[index], c.level);
      ASSERT_FALSE(stream.empty());
      if (index + 1 < c.pieces.size()) {
        ASSERT_TRUE(make_spliceable(stream));
      }
      joined_stream.insert(joined_stream.end(), stream.begin(), stream.end());
      joined_data.insert(joined_data.end(), c.pieces[index].begin(), c.pieces[index].end());
    }
    EXPECT_EQ(inflate_raw(joined_stream, joined_data.size()), joined_data);
  }
}

TEST(DeflateSplice, EveryBitPositionOfTheEndJoins) {
  // Pieces of 1 to 64 bytes end their final block at every bit position within a byte.
  Bytes joined_data, joined_stream;
  for (std::size_t length = 1; length <= 64; ++length) {
    const Bytes piece = random_bytes(length, static_cast<unsigned>(length), 5);
    Bytes stream = deflate_alone(piece, 1);
    ASSERT_TRUE(make_spliceable(stream)) << length;
    joined_stream.insert(joined_stream.end(), stream.begin(), stream.end());
    joined_data.insert(joined_data.end(), piece.begin(), piece.end());
  }
  const Bytes last = deflate_alone(Bytes{9}, 1);
  joined_stream.insert(joined_stream.end(), last.begin(), last.end());
  joined_data.push_back(9);
  EXPECT_EQ(inflate_raw(joined_stream, joined_data.size()), joined_data);
}

TEST(DeflateSplice, AStreamThatIsNotOneWholeDeflateStreamIsLeftAsItIs) {
  const Bytes good = deflate_alone(text_like(20000), 6);
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  Bytes trailing = good;
  trailing.insert(trailing.end(), {0x12, 0x34});
  struct Case {
    const char* name;
    Bytes stream;
  };
  const Case cases[] = {
      {"empty", {}},
      {"cut in the middle", truncated},
      {"bytes after the final block", trailing},
      {"reserved block type", {0x07, 0x00}},
      {"stored length without its complement", {0x01, 0x02, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes stream = c.stream;
    EXPECT_FALSE(make_spliceable(stream));
    EXPECT_EQ(stream, c.stream);
  }
}

}  // namespace
}  // namespace tarnwick::screenshot
