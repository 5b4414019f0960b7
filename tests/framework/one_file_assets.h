#pragma once
// A one-page asset table for applications that tests and fuzz targets build on the fake backend.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/assets.h"

namespace tarnwick::framework::testing_support {

class OneFileAssets final : public AssetSource {
 public:
  std::optional<std::string> lookup_asset(std::string_view path) const override {
    if (path == "/index.html") return std::string("<html></html>");
    return std::nullopt;
  }
  std::vector<std::pair<std::string, std::size_t>> list_assets() const override { return {{"/index.html", 13}}; }
  std::vector<std::string> asset_script_hashes(std::string_view) const override { return {}; }
};

}  // namespace tarnwick::framework::testing_support
