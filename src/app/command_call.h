#pragma once
// One call of a program command as its body sees it: the application handle, the managed states by
// type, and the JSON arguments by key, each read with the framework's argument errors ("invalid args
// `{key}` for command `{name}`: {reason}"). A payload that is not an object has no keys. Plain value;
// used on the thread that runs the body.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/json_reader.h"
#include "core/result.h"
#include "framework/app_handle.h"

namespace tarnwick::app {

class CommandCall {
 public:
  CommandCall(framework::AppHandle app, std::string name, core::json::Value payload)
      : m_app(std::move(app)), m_name(std::move(name)), m_payload(std::move(payload)) {}

  const framework::AppHandle& app() const { return m_app; }
  const std::string& name() const { return m_name; }

  // A required argument: a missing key (or a payload that is not an object) and a value that does not
  // read as `T` are argument errors.
  template <typename T>
  core::Result<T> argument(std::string_view key) const {
    const core::json::Value* member = find(key);
    if (!member) return missing(key);
    auto value = core::JsonReader<T>::read(*member);
    if (!value) return invalid(key, value.error());
    return std::move(*value);
  }

  // An optional display id: absent and null both mean none; anything else must be an unsigned 32-bit
  // integer.
  core::Result<std::optional<std::uint32_t>> display_id(std::string_view key) const;

  // The managed state of type `T`; `key` names it in the error.
  template <typename T>
  core::Result<std::shared_ptr<T>> state(std::string_view key) const {
    auto value = m_app.state<T>();
    if (!value) return state_missing(key);
    return value;
  }

 private:
  const core::json::Value* find(std::string_view key) const;
  core::Error missing(std::string_view key) const;
  core::Error invalid(std::string_view key, const core::Error& reason) const;
  core::Error state_missing(std::string_view key) const;

  framework::AppHandle m_app;
  std::string m_name;
  core::json::Value m_payload;
};

}  // namespace tarnwick::app
