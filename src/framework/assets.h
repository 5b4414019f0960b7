#pragma once
// The pages' files as the framework serves them under app://localhost/. `AssetSource` is the compiled-in
// table (or a test's stand-in); `resolve_asset_request` turns a request path into the file that answers
// it, falling back to the entry document so that every request finds a file. Thread-safe, read-only.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::framework {

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // The file's bytes, or nothing for a path outside the table (or bytes that don't decode).
  virtual std::optional<std::string> lookup_asset(std::string_view path) const = 0;
  // (path, stored bytes size) in the stored order.
  virtual std::vector<std::pair<std::string, std::size_t>> list_assets() const = 0;
  // The script hashes every page carries, then the page's own.
  virtual std::vector<std::string> asset_script_hashes(std::string_view path) const = 0;
};

struct AssetResponse {
  std::string key;  // the table path that answered ("/index.html")
  std::string body;
  std::string content_type;  // "text/html", "text/javascript", ...
};

// The content type by the path's extension; "application/octet-stream" when unknown.
std::string content_type_for(std::string_view path);

// Answers a request for `url_path` (the path of an app://localhost/ address, still percent-encoded):
// exact file, then ".html", then "/index.html" under it, then the entry document. Nothing only when even
// the entry document is missing.
std::optional<AssetResponse> resolve_asset_request(const AssetSource& assets, std::string_view url_path);

}  // namespace tarnwick::framework
