#include "screenshot/deflate_splice.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace tarnwick::screenshot {
namespace {

// Deflate packs its fields from the least significant bit of each byte on.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  // The next 32 bits (at least), zeros past the end.
  std::uint32_t peek() const {
    const std::size_t byte = m_position >> 3;
    std::uint64_t word = 0;
    if (byte + 8 <= m_size && std::endian::native == std::endian::little) {
      std::memcpy(&word, m_data + byte, sizeof word);
    } else {
      for (std::size_t index = 0; byte + index < m_size; ++index)
        word |= std::uint64_t{m_data[byte + index]} << (8 * index);
    }
    return static_cast<std::uint32_t>(word >> (m_position & 7));
  }
  std::uint32_t take(unsigned count) {  // count <= 16
    const std::uint32_t value = peek() & ((1u << count) - 1);
    m_position += count;
    return value;
  }
  void skip(std::size_t count) { m_position += count; }
  void align() { m_position = (m_position + 7) & ~std::size_t{7}; }
  std::size_t position() const { return m_position; }
  bool overrun() const { return m_position > m_size * 8; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_position = 0;
};

constexpr unsigned max_code_length = 15;

// A canonical Huffman code as one lookup table indexed by the next bits: each entry holds the symbol
// in its low 9 bits and the code's length above them; 0 marks bits no code starts with.
class HuffmanDecoder {
 public:
  bool build(const std::uint8_t* lengths, std::size_t count) {
    std::array<unsigned, max_code_length + 1> per_length{};
    for (std::size_t symbol = 0; symbol < count; ++symbol) ++per_length[lengths[symbol]];
    per_length[0] = 0;
    int unassigned = 1;
    m_bits = 0;
    for (unsigned length = 1; length <= max_code_length; ++length) {
      unassigned = unassigned * 2 - static_cast<int>(per_length[length]);
      if (unassigned < 0) return false;  // over-subscribed
      if (per_length[length] > 0) m_bits = length;
    }
    std::array<std::uint32_t, max_code_length + 1> next_code{};
    std::uint32_t code = 0;
    for (unsigned length = 1; length <= max_code_length; ++length) {
      code = (code + per_length[length - 1]) << 1;
      next_code[length] = code;
    }
    m_table.assign(std::size_t{1} << m_bits, 0);
    for (std::size_t symbol = 0; symbol < count; ++symbol) {
      const unsigned length = lengths[symbol];
      if (length == 0) continue;
      const std::uint32_t reversed = reverse(next_code[length]++, length);
      const auto entry = static_cast<std::uint16_t>(length << 9 | symbol);
      for (std::size_t index = reversed; index < m_table.size(); index += std::size_t{1} << length)
        m_table[index] = entry;
    }
    return true;
  }

  // The next symbol, or -1 for bits that start no code.
  int decode(BitReader& in) const {
    const std::uint16_t entry = m_table[in.peek() & ((1u << m_bits) - 1)];
    if (entry == 0) return -1;
    in.skip(entry >> 9);
    return entry & 0x1FF;
  }

 private:
  static std::uint32_t reverse(std::uint32_t code, unsigned length) {
    std::uint32_t reversed = 0;
    for (unsigned bit = 0; bit < length; ++bit) reversed |= ((code >> bit) & 1u) << (length - 1 - bit);
    return reversed;
  }

  std::vector<std::uint16_t> m_table;
  unsigned m_bits = 0;
};

constexpr std::array<std::uint8_t, 29> length_extra_bits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr unsigned end_of_block = 256;

bool fixed_codes(HuffmanDecoder& literals, HuffmanDecoder& distances) {
  std::array<std::uint8_t, 288> lengths{};
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
    lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
  std::array<std::uint8_t, 30> distance_lengths{};
  distance_lengths.fill(5);
  return literals.build(lengths.data(), lengths.size()) &&
         distances.build(distance_lengths.data(), distance_lengths.size());
}

bool dynamic_codes(BitReader& in, HuffmanDecoder& literals, HuffmanDecoder& distances) {
  const unsigned literal_count = in.take(5) + 257;
  const unsigned distance_count = in.take(5) + 1;
  const unsigned length_code_count = in.take(4) + 4;
  if (literal_count > 286 || distance_count > 30) return false;
  static constexpr std::array<std::uint8_t, 19> length_code_order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                     11, 4,  12, 3, 13, 2, 14, 1, 15};
  std::array<std::uint8_t, 19> length_code_lengths{};
  for (unsigned index = 0; index < length_code_count; ++index)
    length_code_lengths[length_code_order[index]] = static_cast<std::uint8_t>(in.take(3));
  HuffmanDecoder length_codes;
  if (!length_codes.build(length_code_lengths.data(), length_code_lengths.size())) return false;

  std::array<std::uint8_t, 286 + 30> lengths{};
  const unsigned total = literal_count + distance_count;
  for (unsigned filled = 0; filled < total;) {
    const int symbol = length_codes.decode(in);
    if (symbol < 0 || in.overrun()) return false;
    if (symbol < 16) {
      lengths[filled++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint8_t value = 0;
    unsigned repeat = 0;
    if (symbol == 16) {
      if (filled == 0) return false;
      value = lengths[filled - 1];
      repeat = 3 + in.take(2);
    } else if (symbol == 17) {
      repeat = 3 + in.take(3);
    } else {
      repeat = 11 + in.take(7);
    }
    if (filled + repeat > total) return false;
    for (unsigned index = 0; index < repeat; ++index) lengths[filled++] = value;
  }
  if (lengths[end_of_block] == 0) return false;
  return literals.build(lengths.data(), literal_count) &&
         distances.build(lengths.data() + literal_count, distance_count);
}

// Reads one compressed block's symbols up to its end-of-block code.
bool skip_symbols(BitReader& in, const HuffmanDecoder& literals, const HuffmanDecoder& distances) {
  for (;;) {
    const int symbol = literals.decode(in);
    if (symbol < 0 || in.overrun()) return false;
    if (symbol < static_cast<int>(end_of_block)) continue;
    if (symbol == static_cast<int>(end_of_block)) return true;
    const auto length_code = static_cast<std::size_t>(symbol) - 257;
    if (length_code >= length_extra_bits.size()) return false;
    in.skip(length_extra_bits[length_code]);
    const int distance = distances.decode(in);
    if (distance < 0 || distance >= 30) return false;
    in.skip(distance < 4 ? 0 : static_cast<std::size_t>(distance / 2 - 1));
  }
}

struct FinalBlock {
  std::size_t header = 0;  // bit position of the final block's first bit (its final flag)
  std::size_t end = 0;     // bit position just after its last code
};

bool find_final_block(const std::vector<std::uint8_t>& stream, FinalBlock& found) {
  BitReader in(stream.data(), stream.size());
  HuffmanDecoder literals, distances;
  for (;;) {
    const std::size_t header = in.position();
    const bool final = in.take(1) != 0;
    const unsigned type = in.take(2);
    if (type == 0) {
      in.align();
      const std::uint32_t length = in.take(16);
      const std::uint32_t complement = in.take(16);
      if ((length ^ 0xFFFF) != complement) return false;
      in.skip(std::size_t{length} * 8);
    } else if (type == 1 || type == 2) {
      if (!(type == 1 ? fixed_codes(literals, distances) : dynamic_codes(in, literals, distances))) return false;
      if (!skip_symbols(in, literals, distances)) return false;
    } else {
      return false;
    }
    if (in.overrun()) return false;
    if (final) {
      found = {header, in.position()};
      // Only the final block's padding may follow it.
      return (found.end + 7) / 8 == stream.size();
    }
  }
}

}  // namespace

bool make_spliceable(std::vector<std::uint8_t>& stream) {
  FinalBlock final_block;
  if (stream.empty() || !find_final_block(stream, final_block)) return false;
  stream[final_block.header >> 3] &= static_cast<std::uint8_t>(~(1u << (final_block.header & 7)));
  if (final_block.end & 7) stream[final_block.end >> 3] &= static_cast<std::uint8_t>((1u << (final_block.end & 7)) - 1);
  // An empty stored block: three zero header bits, zeros to the byte boundary, length 0 and its
  // complement.
  stream.resize((final_block.end + 3 + 7) / 8, 0);
  stream.insert(stream.end(), {0x00, 0x00, 0xFF, 0xFF});
  return true;
}

}  // namespace tarnwick::screenshot
