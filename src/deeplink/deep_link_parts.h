#pragma once
// What a link of the program's scheme says: its action (the text after "://" up to the first "/" or
// "?", ASCII lower-cased) and its query pairs in order (keys as written, values with "+" as space,
// "%XX" decoded and invalid UTF-8 replaced). Read from the link's normalised text. Pure.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::deeplink {

struct DeepLinkParts {
  std::string action;
  std::vector<std::pair<std::string, std::string>> query;

  // The value of the first pair whose key is exactly `key`.
  std::optional<std::string> first(std::string_view key) const;
};

DeepLinkParts read_deep_link_parts(std::string_view link);

// "+" becomes a space, "%" with two hexadecimal digits the byte they name (any other "%" stays), and
// the bytes are read as UTF-8 with each invalid sequence replaced by U+FFFD.
std::string decode_query_value(std::string_view value);

}  // namespace tarnwick::deeplink
