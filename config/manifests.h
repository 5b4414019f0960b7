#pragma once
// The permission manifests of the framework's modules: for every command an "allow-" and a "deny-"
// permission, a default set per module, and the opener's URL scope. The vocabulary in which the
// windows' grants are written; built once on the configuration thread, then read-only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace tarnwick::config {

// The framework's command that answers its own version, in the app module.
inline constexpr const char* framework_version_command = "framework_version";

struct CommandPermission {
  std::string identifier;
  std::vector<std::string> commands_allowed;
  std::vector<std::string> commands_denied;
  std::optional<std::vector<core::json::Value>> scope_allow;
  std::optional<std::vector<core::json::Value>> scope_deny;
  std::optional<std::string> description;
  std::optional<std::uint64_t> version;
  std::optional<std::vector<std::string>> platforms;
};

struct CommandPermissionSet {
  std::string identifier;
  std::string description;
  // A permission of the same module ("allow-listen") or another module's set ("core:path:default").
  std::vector<std::string> members;
};

struct ModuleManifest {
  std::optional<CommandPermissionSet> default_set;
  std::map<std::string, CommandPermission> permissions;  // by identifier, byte order
  std::map<std::string, CommandPermissionSet> permission_sets;
  std::optional<core::json::Value> global_scope_schema;
};

using ManifestTable = std::map<std::string, ModuleManifest>;  // by module key ("core:window")

ManifestTable manifest_table();

// The command a permission names: "allow-set-icon" and "deny-set-icon" give "set_icon"; nothing for an
// identifier of another form.
std::optional<std::string> permission_command(std::string_view permission);

// The module name in command keys: the key without a leading "core:".
std::string module_name(std::string_view manifest_key);

}  // namespace tarnwick::config
