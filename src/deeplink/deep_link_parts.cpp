#include "deeplink/deep_link_parts.h"

#include <algorithm>

#include "core/text.h"
#include "core/utf8.h"

namespace tarnwick::deeplink {

namespace {

std::string read_action(std::string_view link) {
  const auto separator = link.find("://");
  std::string_view rest = separator == std::string_view::npos ? link : link.substr(separator + 3);
  return core::text::ascii_lower(rest.substr(0, rest.find_first_of("/?")));
}

}  // namespace

std::optional<std::string> DeepLinkParts::first(std::string_view key) const {
  for (const auto& [name, value] : query) {
    if (name == key) return value;
  }
  return std::nullopt;
}

std::string decode_query_value(std::string_view value) {
  // "+" first, so that an encoded "%2B" stays a plus.
  std::string spaced(value);
  std::replace(spaced.begin(), spaced.end(), '+', ' ');
  return core::utf8::decode_lossy(core::text::percent_decode(spaced));
}

DeepLinkParts read_deep_link_parts(std::string_view link) {
  DeepLinkParts parts;
  parts.action = read_action(link);
  const auto question = link.find('?');
  if (question == std::string_view::npos) return parts;
  std::string_view query = link.substr(question + 1);  // a "#" fragment stays part of it
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const auto equals = piece.find('=');
    if (piece.empty() || equals == std::string_view::npos) continue;
    parts.query.emplace_back(std::string(piece.substr(0, equals)), decode_query_value(piece.substr(equals + 1)));
  }
  return parts;
}

}  // namespace tarnwick::deeplink
