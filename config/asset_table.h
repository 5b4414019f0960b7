#pragma once
// The compiled-in asset tables that tools/embed-assets generates: each file's path from the web
// build's root and its Brotli-compressed bytes, in byte order of the paths, plus the script hashes
// every page carries. Constant data; any thread.

#include <cstddef>
#include <span>
#include <string_view>

namespace tarnwick::config {

struct AssetEntry {
  std::string_view path;
  const unsigned char* data;
  std::size_t size;
};

struct AssetTable {
  std::span<const AssetEntry> entries;
  std::span<const std::string_view> global_script_hashes;
};

// The web UI's build output (the fixture folder when the web UI had not been built).
AssetTable web_asset_table();
// The small fixture folder that tests use whatever the web build.
AssetTable fixture_asset_table();

}  // namespace tarnwick::config
