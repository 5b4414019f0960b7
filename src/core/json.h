#pragma once
// JSON as the wire formats need it. Documents are nlohmann's ordered JSON, so objects keep the order in
// which fields were written. Writing: compact in field order, compact with keys in ascending byte order
// (request bodies), or pretty-printed; doubles always carry a fraction ("1440.0") and non-finite doubles
// are null. Reading: `parse_strict` rejects a repeated key while parsing; errors never quote the input,
// because bodies can hold tokens. Thread-agnostic; failures are values.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "core/result.h"

namespace tarnwick::core::json {

using Value = nlohmann::ordered_json;

// Parses a whole text: one value, white space around it, nothing after it, no repeated key in any object.
Result<Value> parse_strict(std::string_view text);

std::string write(const Value& value);
std::string write_sorted(const Value& value);
std::string write_pretty(const Value& value, int indent = 2);

// The JSON name of a value's type, as the reader's errors say it ("string", "integer", ...).
std::string_view type_name(const Value& value);

}  // namespace tarnwick::core::json
