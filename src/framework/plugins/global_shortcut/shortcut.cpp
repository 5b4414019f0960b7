#include "framework/plugins/global_shortcut/shortcut.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "core/text.h"

namespace tarnwick::framework {
namespace {

using core::text::ascii_lower;
using core::text::trim;

std::optional<Modifier> modifier_named(const std::string& name) {
  static constexpr std::array<std::pair<std::string_view, Modifier>, 9> names{{
      {"shift", Modifier::Shift},
      {"control", Modifier::Control},
      {"ctrl", Modifier::Control},
      {"alt", Modifier::Alt},
      {"option", Modifier::Alt},
      {"super", Modifier::Super},
      {"meta", Modifier::Super},
      {"cmd", Modifier::Super},
      {"command", Modifier::Super},
  }};
  for (const auto& [text, modifier] : names) {
    if (name == text) return modifier;
  }
  return std::nullopt;
}

constexpr int highest_function_key = 24;

// Named keys: accepted spelling (lower case) and canonical name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> named_keys{{
    {"space", "Space"},
    {"enter", "Enter"},
    {"return", "Enter"},
    {"tab", "Tab"},
    {"escape", "Escape"},
    {"esc", "Escape"},
    {"backspace", "Backspace"},
    {"delete", "Delete"},
    {"insert", "Insert"},
    {"home", "Home"},
    {"end", "End"},
    {"pageup", "PageUp"},
    {"pagedown", "PageDown"},
    {"up", "Up"},
    {"down", "Down"},
    {"left", "Left"},
    {"right", "Right"},
    {"printscreen", "PrintScreen"},
    {"pause", "Pause"},
}};

std::optional<std::string> key_named(const std::string& name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if (c >= '0' && c <= '9') return name;
    return std::nullopt;
  }
  if (name[0] == 'f' && name.size() <= 3) {
    int number = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
      number = number * 10 + (name[i] - '0');
    }
    if (name[1] != '0' && number >= 1 && number <= highest_function_key) return "F" + std::to_string(number);
    return std::nullopt;
  }
  for (const auto& [spelling, canonical] : named_keys) {
    if (name == spelling) return std::string(canonical);
  }
  return std::nullopt;
}

core::Error invalid(std::string_view text, const std::string& reason) {
  return core::Error("invalid shortcut \"" + std::string(text) + "\": " + reason);
}

}  // namespace

core::Result<Shortcut> parse_shortcut(std::string_view text) {
  if (trim(text).empty()) return invalid(text, "empty text");
  Shortcut shortcut;
  std::string_view rest = text;
  for (;;) {
    const std::size_t plus = rest.find('+');
    const std::string_view raw = plus == std::string_view::npos ? rest : rest.substr(0, plus);
    const std::string token = ascii_lower(trim(raw));
    const bool last = plus == std::string_view::npos;
    if (token.empty()) return invalid(text, last ? "missing key" : "empty part");
    if (last) {
      auto key = key_named(token);
      if (!key) {
        if (modifier_named(token)) return invalid(text, "missing key");
        return invalid(text, "unknown key \"" + token + "\"");
      }
      shortcut.key = std::move(*key);
      return shortcut;
    }
    auto modifier = modifier_named(token);
    if (!modifier) return invalid(text, "unknown modifier \"" + token + "\"");
    if (shortcut.modifiers.has(*modifier)) return invalid(text, "repeated modifier \"" + token + "\"");
    shortcut.modifiers = shortcut.modifiers.with(*modifier);
    rest.remove_prefix(plus + 1);
  }
}

std::string to_string(const Shortcut& shortcut) {
  static constexpr std::array<std::pair<Modifier, std::string_view>, 4> order{{
      {Modifier::Super, "super"},
      {Modifier::Control, "control"},
      {Modifier::Alt, "alt"},
      {Modifier::Shift, "shift"},
  }};
  std::string text;
  for (const auto& [modifier, name] : order) {
    if (shortcut.modifiers.has(modifier)) {
      text += name;
      text += '+';
    }
  }
  return text + shortcut.key;
}

std::vector<std::string> canonical_key_names() {
  std::vector<std::string> names;
  for (char letter = 'A'; letter <= 'Z'; ++letter) names.emplace_back(1, letter);
  for (char digit = '0'; digit <= '9'; ++digit) names.emplace_back(1, digit);
  for (int number = 1; number <= highest_function_key; ++number) names.push_back("F" + std::to_string(number));
  for (const auto& [spelling, canonical] : named_keys) {
    if (std::find(names.begin(), names.end(), canonical) == names.end()) names.emplace_back(canonical);
  }
  return names;
}

}  // namespace tarnwick::framework
