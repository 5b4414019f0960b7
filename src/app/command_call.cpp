#include "app/command_call.h"

namespace tarnwick::app {

core::Result<std::optional<std::uint32_t>> CommandCall::display_id(std::string_view key) const {
  const core::json::Value* member = find(key);
  if (!member) return std::optional<std::uint32_t>{};
  auto value = core::JsonReader<std::optional<std::uint32_t>>::read(*member);
  if (!value) return invalid(key, value.error());
  return *value;
}

const core::json::Value* CommandCall::find(std::string_view key) const {
  if (!m_payload.is_object()) return nullptr;
  auto member = m_payload.find(key);
  return member == m_payload.end() ? nullptr : &*member;
}

core::Error CommandCall::missing(std::string_view key) const {
  const std::string name(key);
  return invalid(key, core::Error("command " + m_name + " missing required key " + name));
}

core::Error CommandCall::invalid(std::string_view key, const core::Error& reason) const {
  return core::Error("invalid args `" + std::string(key) + "` for command `" + m_name + "`: " + reason.message);
}

core::Error CommandCall::state_missing(std::string_view key) const {
  return core::Error("the state `" + std::string(key) + "` of command `" + m_name + "` is not managed");
}

}  // namespace tarnwick::app
