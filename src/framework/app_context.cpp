#include "framework/app_context.h"

#include <charconv>

namespace tarnwick::framework {
namespace {

core::Result<std::uint64_t> parse_number(std::string_view part) {
  std::uint64_t value = 0;
  if (part.empty() || (part.size() > 1 && part.front() == '0')) return core::Error("invalid version number");
  auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size()) return core::Error("invalid version number");
  return value;
}

}  // namespace

std::string SemanticVersion::text() const {
  std::string rendered = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) rendered += "-" + pre_release;
  if (!build.empty()) rendered += "+" + build;
  return rendered;
}

core::Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  SemanticVersion version;
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = std::string(text.substr(plus + 1));
    text = text.substr(0, plus);
    if (version.build.empty()) return core::Error("empty build part in version");
  }
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
    if (version.pre_release.empty()) return core::Error("empty pre-release part in version");
  }
  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (int index = 0; index < 3; ++index) {
    const auto dot = text.find('.');
    if ((index < 2) == (dot == std::string_view::npos)) return core::Error("version must be major.minor.patch");
    auto number = parse_number(text.substr(0, dot));
    if (!number) return number.error();
    *parts[index] = *number;
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  }
  return version;
}

}  // namespace tarnwick::framework
