#pragma once
// The JSON forms of `Rect`: written as {"x","y","w","h"} (non-finite values as null); read from that
// object (other keys ignored) or from an array of four numbers. Errors name "struct Rect". Pure.

#include <string_view>

#include "core/json.h"
#include "core/json_reader.h"
#include "system/geometry.h"

namespace tarnwick::core {

template <>
struct JsonReader<system::Rect> {
  static Result<system::Rect> read(const json::Value& value);
};

}  // namespace tarnwick::core

namespace tarnwick::geometry {

using Rect = system::Rect;

core::json::Value write_rect(const Rect& rect);
// From JSON text (strict: a repeated key is an error), as the settings file stores it.
core::Result<Rect> read_rect(std::string_view text);
// From an already parsed value, as the region selector answers it.
core::Result<Rect> read_rect(const core::json::Value& value);

}  // namespace tarnwick::geometry
