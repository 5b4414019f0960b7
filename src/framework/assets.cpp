#include "framework/assets.h"

#include <array>

#include "core/text.h"

namespace tarnwick::framework {
namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string content_type_for(std::string_view path) {
  struct Entry {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr std::array<Entry, 14> types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
      {".map", "application/json"},
  }};
  for (const auto& entry : types) {
    if (ends_with(path, entry.extension)) return std::string(entry.type);
  }
  return "application/octet-stream";
}

std::optional<AssetResponse> resolve_asset_request(const AssetSource& assets, std::string_view url_path) {
  std::string_view path = url_path;
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = core::text::percent_decode(path);
  std::string_view relative = decoded;
  if (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  const std::string key = "/" + std::string(relative.empty() ? std::string_view("index.html") : relative);
  for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    if (auto body = assets.lookup_asset(candidate)) {
      return AssetResponse{candidate, std::move(*body), content_type_for(candidate)};
    }
  }
  return std::nullopt;
}

}  // namespace tarnwick::framework
