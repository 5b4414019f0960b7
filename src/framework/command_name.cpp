#include "framework/command_name.h"

namespace tarnwick::framework {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";

}  // namespace

bool is_framework_command(std::string_view invoked_name) { return invoked_name.starts_with(plugin_prefix); }

std::optional<FrameworkCommandName> parse_framework_command(std::string_view invoked_name) {
  if (!is_framework_command(invoked_name)) return std::nullopt;
  const std::string_view key = invoked_name.substr(plugin_prefix.size());
  const auto bar = key.find('|');
  if (bar == std::string_view::npos) return FrameworkCommandName{std::string(key), std::nullopt};
  return FrameworkCommandName{std::string(key.substr(0, bar)), std::string(key.substr(bar + 1))};
}

std::string framework_command(std::string_view module, std::string_view command) {
  std::string name(plugin_prefix);
  name.append(module).append("|").append(command);
  return name;
}

}  // namespace tarnwick::framework
