#pragma once
// The program's permission manifests of the framework's modules: for every command an "allow-" and a
// "deny-" permission, a default set per module, and the opener's URL scope. The windows' grants name
// these permissions; built once on the configuration thread, then read-only.

#include <optional>
#include <string>
#include <string_view>

#include "framework/permission_manifest.h"

namespace tarnwick::config {

// The framework's command that answers its own version, in the app module.
inline constexpr const char* framework_version_command = "framework_version";

framework::ManifestTable manifest_table();

// The command a permission names: "allow-set-icon" and "deny-set-icon" give "set_icon"; nothing for an
// identifier of another form.
std::optional<std::string> permission_command(std::string_view permission);

}  // namespace tarnwick::config
