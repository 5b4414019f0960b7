#pragma once
// Key combinations in the framework's text form: modifier names and one key joined by "+"
// ("super+alt+3"), matched without regard to letter case. Plain values, any thread; a text that does
// not parse gives an error naming the text and the part that is wrong.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tarnwick::framework {

enum class Modifier : std::uint8_t {
  Shift = 1 << 0,
  Control = 1 << 1,
  Alt = 1 << 2,
  Super = 1 << 3,
};

// A set of modifiers as a bit mask of `Modifier` values.
class Modifiers {
 public:
  constexpr Modifiers() = default;
  constexpr Modifiers(Modifier single) : m_bits(static_cast<std::uint8_t>(single)) {}  // NOLINT: implicit

  constexpr bool has(Modifier modifier) const { return (m_bits & static_cast<std::uint8_t>(modifier)) != 0; }
  constexpr Modifiers with(Modifier modifier) const {
    Modifiers result = *this;
    result.m_bits |= static_cast<std::uint8_t>(modifier);
    return result;
  }
  constexpr std::uint8_t bits() const { return m_bits; }
  constexpr bool operator==(const Modifiers&) const = default;

 private:
  std::uint8_t m_bits = 0;
};

struct Shortcut {
  Modifiers modifiers;
  // The key in canonical form: "A".."Z", "0".."9", "F1".."F24", or a named key such as "Space",
  // "Enter", "Escape", "Up" (see shortcut.cpp for the list).
  std::string key;

  bool operator==(const Shortcut&) const = default;
};

core::Result<Shortcut> parse_shortcut(std::string_view text);

// The canonical text: modifiers in the order super, control, alt, shift, then the key ("super+alt+3").
std::string to_string(const Shortcut& shortcut);

// Every key a shortcut can name, in canonical form; each backend maps all of them.
std::vector<std::string> canonical_key_names();

}  // namespace tarnwick::framework
