#pragma once
// The settings page's preferences and the saved-region list: each change is made under the settings
// lock, the lock released, and the file rewritten. Any thread; nothing here fails.

#include <cstdint>
#include <string_view>

#include "commands/settings_state.h"
#include "core/json.h"
#include "framework/app_handle.h"

namespace tarnwick::commands {

// {"isPublic","teamAccess"}.
core::json::Value get_guide_defaults(SettingsState& state);
// A team access other than 0, 10 or 20 is stored as 20.
void set_guide_defaults(SettingsState& state, bool is_public, std::int64_t team_access);
void set_tray_visible(const framework::AppHandle& app, SettingsState& state, bool visible);
// Removes every saved region of exactly that name, saves, and answers the regions left (without
// "__last").
core::json::Value delete_saved_region(SettingsState& state, std::string_view name);

}  // namespace tarnwick::commands
