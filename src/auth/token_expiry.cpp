#include "auth/token_expiry.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace tarnwick::auth {
namespace {

constexpr std::uint64_t fallback_seconds = 3600;

std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

core::BootInstant token_expiry(std::string_view lifetime_seconds, core::BootInstant now) {
  const std::uint64_t seconds = parse_unsigned(lifetime_seconds).value_or(fallback_seconds);
  const auto now_ns = now.time_since_epoch().count();
  const auto max_ns = std::numeric_limits<core::Duration::rep>::max();
  constexpr std::uint64_t ns_per_second = 1'000'000'000;
  const auto room = static_cast<std::uint64_t>(now_ns >= 0 ? max_ns - now_ns : max_ns);
  if (seconds > room / ns_per_second) return core::BootInstant::max();
  return now + core::Duration(static_cast<core::Duration::rep>(seconds * ns_per_second));
}

}  // namespace tarnwick::auth
