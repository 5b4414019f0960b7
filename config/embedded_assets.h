#pragma once
// The asset table behind the framework's asset interface: exact look-up by path, then Brotli
// decompression on every request (the files stay compressed in the program; nothing is cached).
// Read-only and thread-safe; a path outside the table or bytes that don't decode give nothing.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/asset_table.h"
#include "framework/assets.h"

namespace tarnwick::config {

class EmbeddedAssets final : public framework::AssetSource {
 public:
  explicit EmbeddedAssets(AssetTable table);

  std::optional<std::string> lookup_asset(std::string_view path) const override;
  std::vector<std::pair<std::string, std::size_t>> list_assets() const override;
  std::vector<std::string> asset_script_hashes(std::string_view path) const override;

 private:
  AssetTable m_table;
  std::unordered_map<std::string_view, std::size_t> m_index;  // path -> entry
};

// The program's table: the web UI as built into this program.
EmbeddedAssets embedded_assets();

// Brotli-decompresses `stored`; the buffer starts at the stored size and grows as needed.
std::optional<std::string> brotli_decompress(const unsigned char* stored, std::size_t size);

}  // namespace tarnwick::config
