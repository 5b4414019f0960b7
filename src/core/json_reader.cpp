#include "core/json_reader.h"

#include <algorithm>

namespace tarnwick::core {
namespace json_detail {

Error invalid_type(const json::Value& value, std::string_view expected) {
  return Error("invalid type: " + std::string(json::type_name(value)) + ", expected " + std::string(expected));
}

}  // namespace json_detail

namespace {

template <typename Int>
Result<Int> read_integer(const json::Value& value, std::string_view expected) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
      return Error("invalid value: integer out of range, expected " + std::string(expected));
    return static_cast<Int>(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<Int>) {
      if (number < 0) return Error("invalid value: integer out of range, expected " + std::string(expected));
      if (static_cast<std::uint64_t>(number) > std::numeric_limits<Int>::max())
        return Error("invalid value: integer out of range, expected " + std::string(expected));
    } else {
      if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max())
        return Error("invalid value: integer out of range, expected " + std::string(expected));
    }
    return static_cast<Int>(number);
  }
  return json_detail::invalid_type(value, expected);
}

}  // namespace

Result<std::int64_t> JsonReader<std::int64_t>::read(const json::Value& value) {
  return read_integer<std::int64_t>(value, "i64");
}
Result<std::uint64_t> JsonReader<std::uint64_t>::read(const json::Value& value) {
  return read_integer<std::uint64_t>(value, "u64");
}
Result<std::uint32_t> JsonReader<std::uint32_t>::read(const json::Value& value) {
  return read_integer<std::uint32_t>(value, "u32");
}

RecordReader::RecordReader(const json::Value& value, std::string_view record_name,
                           std::initializer_list<std::string_view> field_names)
    : m_value(value), m_record_name("struct " + std::string(record_name)), m_field_names(field_names) {
  if (value.is_object()) return;
  if (value.is_array()) {
    if (value.size() != m_field_names.size())
      m_error = Error("invalid length " + std::to_string(value.size()) + ", expected " + m_record_name + " with " +
                      std::to_string(m_field_names.size()) + " elements");
    return;
  }
  m_error = json_detail::invalid_type(value, m_record_name);
}

const json::Value* RecordReader::find(std::string_view key) {
  if (m_value.is_object()) {
    auto member = m_value.find(key);
    return member == m_value.end() ? nullptr : &*member;
  }
  auto position = std::find(m_field_names.begin(), m_field_names.end(), key);
  if (position == m_field_names.end()) return nullptr;
  return &m_value.at(static_cast<std::size_t>(position - m_field_names.begin()));
}

void RecordReader::fail_missing(std::string_view key) {
  m_error = Error("missing field `" + std::string(key) + "` in " + m_record_name);
}

void RecordReader::fail_field(std::string_view key, const Error& error) {
  m_error = Error(error.message + " at field `" + std::string(key) + "` of " + m_record_name, error.code);
}

}  // namespace tarnwick::core
