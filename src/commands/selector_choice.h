#pragma once
// The region selector's answer: the drawn rectangle (relative to the selector's display), the window
// picked instead of it, and a name to save the region under. Read strictly like every record; errors
// name "struct SelectorChoice". Pure.

#include <cstdint>
#include <optional>
#include <string>

#include "core/json_reader.h"
#include "system/geometry.h"

namespace tarnwick::commands {

struct SelectorChoice {
  system::Rect rect;
  std::optional<std::uint32_t> windowId;
  std::optional<std::string> saveName;

  bool operator==(const SelectorChoice&) const = default;
};

}  // namespace tarnwick::commands

namespace tarnwick::core {

template <>
struct JsonReader<commands::SelectorChoice> {
  static Result<commands::SelectorChoice> read(const json::Value& value);
};

}  // namespace tarnwick::core
