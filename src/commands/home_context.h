#pragma once
// `home_context`: everything the home page shows in one answer, gathered now. No two locks are held at
// once (settings, then the session). Any thread; never fails.

#include "commands/settings_state.h"
#include "core/json.h"
#include "framework/app_handle.h"

namespace tarnwick::auth {
class Account;
}
namespace tarnwick::system {
class DisplayProvider;
class PermissionProbe;
}  // namespace tarnwick::system

namespace tarnwick::commands {

// This desktop's name for the pages, which leave out the steps that only another system needs.
inline constexpr const char* platform_name = "linux";

// {"account","permissions","displays","savedRegions","hasLastRegion","selectedDisplay","defaultIsPublic",
// "defaultTeamAccess","showTrayIcon","version","platform"}.
core::json::Value home_context(const framework::AppHandle& app, SettingsState& state, auth::Account& account,
                               system::DisplayProvider& display_provider, system::PermissionProbe& permission_probe);

}  // namespace tarnwick::commands
