#include "config/embedded_assets.h"

#include <brotli/decode.h>

#include <memory>

namespace tarnwick::config {

std::optional<std::string> brotli_decompress(const unsigned char* stored, std::size_t size) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  std::string output(std::max<std::size_t>(size, 64), '\0');
  std::size_t available_in = size;
  const uint8_t* next_in = stored;
  std::size_t written = 0;
  for (;;) {
    std::size_t available_out = output.size() - written;
    auto* next_out = reinterpret_cast<uint8_t*>(output.data() + written);
    const auto status =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    written = output.size() - available_out;
    if (status == BROTLI_DECODER_RESULT_SUCCESS) {
      if (available_in != 0) return std::nullopt;  // trailing bytes after the stream
      output.resize(written);
      return output;
    }
    if (status == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      output.resize(output.size() * 2);
      continue;
    }
    return std::nullopt;  // corrupt, or the stream ends early
  }
}

EmbeddedAssets::EmbeddedAssets(AssetTable table) : m_table(table) {
  for (std::size_t index = 0; index < m_table.entries.size(); ++index) {
    if (m_table.entries[index].data) m_index.emplace(m_table.entries[index].path, index);
  }
}

std::optional<std::string> EmbeddedAssets::lookup_asset(std::string_view path) const {
  auto found = m_index.find(path);
  if (found == m_index.end()) return std::nullopt;
  const AssetEntry& entry = m_table.entries[found->second];
  return brotli_decompress(entry.data, entry.size);
}

std::vector<std::pair<std::string, std::size_t>> EmbeddedAssets::list_assets() const {
  std::vector<std::pair<std::string, std::size_t>> listing;
  for (const auto& entry : m_table.entries) {
    if (entry.data) listing.emplace_back(std::string(entry.path), entry.size);
  }
  return listing;
}

std::vector<std::string> EmbeddedAssets::asset_script_hashes(std::string_view path) const {
  (void)path;  // no page has hashes of its own
  return {m_table.global_script_hashes.begin(), m_table.global_script_hashes.end()};
}

EmbeddedAssets embedded_assets() { return EmbeddedAssets(web_asset_table()); }

}  // namespace tarnwick::config
