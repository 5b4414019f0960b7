#include "framework/plugins/updater/semantic_version.h"

#include <algorithm>
#include <charconv>

namespace tarnwick::framework::updater {
namespace {

bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// A numeric part without leading zeros that fits 64 bits.
bool parse_number(std::string_view text, std::uint64_t& out) {
  if (!is_digits(text) || (text.size() > 1 && text[0] == '0')) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::strong_ordering compare_identifiers(const std::string& left, const std::string& right) {
  bool left_numeric = is_digits(left), right_numeric = is_digits(right);
  if (left_numeric && right_numeric) {
    if (left.size() != right.size()) return left.size() <=> right.size();
    return left.compare(right) <=> 0;
  }
  if (left_numeric != right_numeric) return left_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return left.compare(right) <=> 0;
}

}  // namespace

core::Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  core::Error invalid("not a semantic version");
  std::string_view core_part = text.substr(0, text.find('+'));
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto identifier : split(text.substr(plus + 1), '.'))
      if (!is_identifier(identifier)) return invalid;
  }
  std::string_view numbers = core_part.substr(0, core_part.find('-'));
  SemanticVersion version;
  auto fields = split(numbers, '.');
  if (fields.size() != 3 || !parse_number(fields[0], version.major) || !parse_number(fields[1], version.minor) ||
      !parse_number(fields[2], version.patch))
    return invalid;
  if (auto dash = core_part.find('-'); dash != std::string_view::npos) {
    for (auto identifier : split(core_part.substr(dash + 1), '.')) {
      if (!is_identifier(identifier) || (is_digits(identifier) && identifier.size() > 1 && identifier[0] == '0'))
        return invalid;
      version.pre_release.emplace_back(identifier);
    }
  }
  return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  if (auto order = major <=> other.major; order != 0) return order;
  if (auto order = minor <=> other.minor; order != 0) return order;
  if (auto order = patch <=> other.patch; order != 0) return order;
  if (pre_release.empty() || other.pre_release.empty())
    return other.pre_release.size() == pre_release.size() ? std::strong_ordering::equal
           : pre_release.empty()                          ? std::strong_ordering::greater
                                                          : std::strong_ordering::less;
  std::size_t shared = std::min(pre_release.size(), other.pre_release.size());
  for (std::size_t i = 0; i < shared; ++i)
    if (auto order = compare_identifiers(pre_release[i], other.pre_release[i]); order != 0) return order;
  return pre_release.size() <=> other.pre_release.size();
}

}  // namespace tarnwick::framework::updater
