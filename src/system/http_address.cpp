#include "system/http_address.h"

#include <algorithm>
#include <string>

namespace tarnwick::system {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char given) {
           return wanted == (given >= 'A' && given <= 'Z' ? static_cast<char>(given - 'A' + 'a') : given);
         });
}

bool is_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool is_absolute_http_address(std::string_view address) {
  // White space and control characters never belong in an address; curl would send some of them.
  if (std::any_of(address.begin(), address.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7F;
      }))
    return false;
  std::string_view rest;
  if (starts_with_ignoring_case(address, "https://"))
    rest = address.substr(8);
  else if (starts_with_ignoring_case(address, "http://"))
    rest = address.substr(7);
  else
    return false;

  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return false;
    port = after.empty() ? after : after.substr(1);
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  return !host.empty() && is_digits(port);
}

core::Result<void> check_base_address(std::string_view what, std::string_view base) {
  if (is_absolute_http_address(base)) return core::ok();
  return core::Error("URL rejected: " + std::string(what) + " is not an absolute http or https address");
}

}  // namespace tarnwick::system
