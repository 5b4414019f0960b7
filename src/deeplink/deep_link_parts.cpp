#include "deeplink/deep_link_parts.h"

#include "core/utf8.h"

namespace tarnwick::deeplink {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string read_action(std::string_view link) {
  const auto separator = link.find("://");
  std::string_view rest = separator == std::string_view::npos ? link : link.substr(separator + 3);
  rest = rest.substr(0, rest.find_first_of("/?"));
  std::string action(rest);
  for (char& c : action) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return action;
}

}  // namespace

std::optional<std::string> DeepLinkParts::first(std::string_view key) const {
  for (const auto& [name, value] : query) {
    if (name == key) return value;
  }
  return std::nullopt;
}

std::string decode_query_value(std::string_view value) {
  std::string bytes;
  bytes.reserve(value.size());
  for (std::size_t at = 0; at < value.size(); ++at) {
    const char c = value[at];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (c == '%' && at + 2 < value.size() && hex_digit(value[at + 1]) >= 0 && hex_digit(value[at + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex_digit(value[at + 1]) * 16 + hex_digit(value[at + 2])));
      at += 2;
    } else {
      bytes.push_back(c);
    }
  }
  return core::utf8::decode_lossy(bytes);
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
