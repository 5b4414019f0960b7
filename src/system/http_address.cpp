#include "system/http_address.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "core/text.h"

namespace tarnwick::system {
namespace {

bool is_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct AddressParts {
  bool https = false;
  std::string_view host;  // an IPv6 host keeps its brackets
};

// The scheme and host of an absolute http or https address with a host; none for anything else.
std::optional<AddressParts> split_address(std::string_view address) {
  // White space and control characters never belong in an address; curl would send some of them.
  if (std::any_of(address.begin(), address.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7F;
      }))
    return std::nullopt;
  const auto scheme = http_scheme_of(address);
  if (!scheme) return std::nullopt;
  AddressParts parts;
  parts.https = *scheme == HttpScheme::Https;
  const std::string_view rest = address.substr(parts.https ? 8 : 7);

  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return std::nullopt;
    port = after.empty() ? after : after.substr(1);
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty() || !is_digits(port)) return std::nullopt;
  parts.host = host;
  return parts;
}

// Four decimal parts of 0-255, the first 127; nothing looser (no "127.1", no octal, no trailing name).
bool is_ipv4_loopback(std::string_view host) {
  for (int part_index = 0; part_index < 4; ++part_index) {
    const auto dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0') || error != std::errc() ||
        end != part.data() + part.size() || value > 255 || (part_index == 0 && value != 127))
      return false;
    const bool last = part_index == 3;
    if (last != (dot == std::string_view::npos)) return false;
    if (!last) host.remove_prefix(dot + 1);
  }
  return true;
}

bool is_loopback_host(std::string_view host) {
  return (host.size() == 9 && core::text::starts_with_ignoring_case(host, "localhost")) || host == "[::1]" ||
         is_ipv4_loopback(host);
}

}  // namespace

std::optional<HttpScheme> http_scheme_of(std::string_view address) {
  if (core::text::starts_with_ignoring_case(address, "https://")) return HttpScheme::Https;
  if (core::text::starts_with_ignoring_case(address, "http://")) return HttpScheme::Http;
  return std::nullopt;
}

bool is_absolute_http_address(std::string_view address) { return split_address(address).has_value(); }

bool is_https_or_loopback_address(std::string_view address) {
  const auto parts = split_address(address);
  return parts && (parts->https || is_loopback_host(parts->host));
}

core::Result<void> check_base_address(std::string_view what, std::string_view base) {
  if (!is_absolute_http_address(base))
    return core::Error("URL rejected: " + std::string(what) + " is not an absolute http or https address");
  // The bases carry tokens, which plain http to another host lets anyone on the way read.
  if (!is_https_or_loopback_address(base))
    return core::Error("URL rejected: " + std::string(what) + " is plain http to a host other than this computer");
  return core::ok();
}

}  // namespace tarnwick::system
