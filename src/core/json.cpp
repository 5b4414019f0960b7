#include "core/json.h"

#include <vector>

namespace tarnwick::core::json {
namespace {

// Builds the document itself so that a repeated key is caught at the moment it is read, and so that a
// syntax error is reported by position only, never with the text around it.
class StrictBuilder final : public nlohmann::json_sax<Value> {
 public:
  explicit StrictBuilder(Value& root) : m_root(root) {}

  bool null() override { return put(nullptr); }
  bool boolean(bool value) override { return put(value); }
  bool number_integer(number_integer_t value) override { return put(value); }
  bool number_unsigned(number_unsigned_t value) override { return put(value); }
  bool number_float(number_float_t value, const string_t&) override { return put(value); }
  bool string(string_t& value) override { return put(std::move(value)); }
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) override { return open(Value::object()); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Value::array()); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    Value& object = *m_stack.back();
    if (object.contains(name)) return fail("duplicate field `" + name + "`");
    m_pending_key = std::move(name);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
    // nlohmann's own message quotes the last token read; keep only its category and the position.
    const char* what = error.id == 101 ? "syntax error" : "invalid JSON";
    return fail(std::string(what) + " at byte " + std::to_string(position));
  }

  const std::optional<std::string>& error() const { return m_error; }

 private:
  bool fail(std::string message) {
    if (!m_error) m_error = std::move(message);
    return false;
  }

  template <typename V>
  bool put(V&& value) {
    place(Value(std::forward<V>(value)));
    return true;
  }

  Value* place(Value&& value) {
    if (m_stack.empty()) {
      m_root = std::move(value);
      return &m_root;
    }
    Value& parent = *m_stack.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Value& slot = parent[m_pending_key];
    slot = std::move(value);
    return &slot;
  }

  bool open(Value&& container) {
    m_stack.push_back(place(std::move(container)));
    return true;
  }

  bool close() {
    m_stack.pop_back();
    return true;
  }

  Value& m_root;
  std::vector<Value*> m_stack;
  std::string m_pending_key;
  std::optional<std::string> m_error;
};

}  // namespace

Result<Value> parse_strict(std::string_view text) {
  Value root;
  StrictBuilder builder(root);
  const bool parsed = Value::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json,
                                       /*strict=*/true);
  if (!parsed) return Error(builder.error().value_or("invalid JSON"));
  return root;
}

std::string write(const Value& value) { return value.dump(); }

std::string write_sorted(const Value& value) {
  // nlohmann::json keeps object members in a std::map: ascending byte order of the keys.
  return nlohmann::json(value).dump();
}

std::string write_pretty(const Value& value, int indent) { return value.dump(indent); }

std::string_view type_name(const Value& value) {
  switch (value.type()) {
    case Value::value_t::null:
      return "null";
    case Value::value_t::boolean:
      return "boolean";
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
      return "integer";
    case Value::value_t::number_float:
      return "floating point";
    case Value::value_t::string:
      return "string";
    case Value::value_t::array:
      return "sequence";
    case Value::value_t::object:
      return "map";
    default:
      return "value";
  }
}

}  // namespace tarnwick::core::json
