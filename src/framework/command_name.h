#pragma once
// The name under which pages invoke a framework command: "plugin:MODULE|COMMAND". Read and written here
// only. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::framework {

struct FrameworkCommandName {
  std::string module;
  std::optional<std::string> command;  // none when the name has no "|"
};

bool is_framework_command(std::string_view invoked_name);
// Nothing when `invoked_name` does not begin with "plugin:".
std::optional<FrameworkCommandName> parse_framework_command(std::string_view invoked_name);
std::string framework_command(std::string_view module, std::string_view command);

}  // namespace tarnwick::framework
