#pragma once
// The vocabulary of the framework's permission manifests: for each module its permissions (the commands
// each allows or denies, and scope entries), its named sets and its default set. The program writes
// its manifests in it; the grant table is resolved from them. Plain data, read-only once built.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace tarnwick::framework {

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

// The module name in command keys: the key without a leading "core:".
std::string module_name(std::string_view manifest_key);

}  // namespace tarnwick::framework
