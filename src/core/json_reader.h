#pragma once
// The strict record reader. A record reads from an object (unknown keys skipped, every required key
// present, each value of its JSON type, null accepted for optional fields) or from an array of its
// values in field order. Errors name the record as "struct <Name>". Specialise `JsonReader<T>` for a
// record type and read its fields with a `RecordReader`:
//
//   template <> struct JsonReader<Rect> {
//     static Result<Rect> read(const json::Value& value) {
//       RecordReader record(value, "Rect", {"x", "y", "w", "h"});
//       Rect rect{record.field<double>("x"), record.field<double>("y"),
//                 record.field<double>("w"), record.field<double>("h")};
//       return record.finish(std::move(rect));
//     }
//   };

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace tarnwick::core {

template <typename T>
struct JsonReader;

namespace json_detail {
Error invalid_type(const json::Value& value, std::string_view expected);

template <typename T>
inline constexpr bool is_optional = false;
template <typename T>
inline constexpr bool is_optional<std::optional<T>> = true;
}  // namespace json_detail

template <>
struct JsonReader<bool> {
  static Result<bool> read(const json::Value& value) {
    if (!value.is_boolean()) return json_detail::invalid_type(value, "a boolean");
    return value.get<bool>();
  }
};

template <>
struct JsonReader<std::string> {
  static Result<std::string> read(const json::Value& value) {
    if (!value.is_string()) return json_detail::invalid_type(value, "a string");
    return value.get<std::string>();
  }
};

// Any JSON number, integer or fraction, as a 64-bit float.
template <>
struct JsonReader<double> {
  static Result<double> read(const json::Value& value) {
    if (!value.is_number()) return json_detail::invalid_type(value, "f64");
    return value.get<double>();
  }
};

// Integers only (a number with a fraction or exponent is an error), range-checked.
template <>
struct JsonReader<std::int64_t> {
  static Result<std::int64_t> read(const json::Value& value);
};

template <>
struct JsonReader<std::uint64_t> {
  static Result<std::uint64_t> read(const json::Value& value);
};

template <>
struct JsonReader<std::uint32_t> {
  static Result<std::uint32_t> read(const json::Value& value);
};

template <typename T>
struct JsonReader<std::vector<T>> {
  static Result<std::vector<T>> read(const json::Value& value) {
    if (!value.is_array()) return json_detail::invalid_type(value, "a sequence");
    std::vector<T> items;
    items.reserve(value.size());
    for (const auto& element : value) {
      auto item = JsonReader<T>::read(element);
      if (!item) return item.error();
      items.push_back(std::move(*item));
    }
    return items;
  }
};

// Null reads as "absent".
template <typename T>
struct JsonReader<std::optional<T>> {
  static Result<std::optional<T>> read(const json::Value& value) {
    if (value.is_null()) return std::optional<T>{};
    auto inner = JsonReader<T>::read(value);
    if (!inner) return inner.error();
    return std::optional<T>{std::move(*inner)};
  }
};

// Reads the fields of one record and remembers the first failure. After a failure every further field
// reads as a default value; `finish` then answers the failure.
class RecordReader {
 public:
  RecordReader(const json::Value& value, std::string_view record_name,
               std::initializer_list<std::string_view> field_names);

  // A required field. `std::optional<T>` fields may be missing or null.
  template <typename T>
  T field(std::string_view key) {
    if (m_error) return T{};
    const json::Value* member = find(key);
    if (!member) {
      if constexpr (json_detail::is_optional<T>) return T{};
      fail_missing(key);
      return T{};
    }
    auto parsed = JsonReader<T>::read(*member);
    if (!parsed) {
      fail_field(key, parsed.error());
      return T{};
    }
    return std::move(*parsed);
  }

  // A field with a default: missing (or null, when `T` is not optional) takes `fallback`.
  template <typename T>
  T field_or(std::string_view key, T fallback) {
    if (m_error) return fallback;
    const json::Value* member = find(key);
    if (!member) return fallback;
    auto parsed = JsonReader<T>::read(*member);
    if (!parsed) {
      fail_field(key, parsed.error());
      return fallback;
    }
    return std::move(*parsed);
  }

  bool failed() const { return m_error.has_value(); }

  template <typename T>
  Result<T> finish(T record) {
    if (m_error) return *m_error;
    return record;
  }

 private:
  const json::Value* find(std::string_view key);
  void fail_missing(std::string_view key);
  void fail_field(std::string_view key, const Error& error);

  const json::Value& m_value;
  std::string m_record_name;
  std::vector<std::string_view> m_field_names;
  std::optional<Error> m_error;
};

// Parses `text` strictly and reads it as `T`.
template <typename T>
Result<T> read_json(std::string_view text) {
  auto document = json::parse_strict(text);
  if (!document) return document.error();
  return JsonReader<T>::read(*document);
}

}  // namespace tarnwick::core
