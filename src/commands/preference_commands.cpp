#include "commands/preference_commands.h"

#include <algorithm>

#include "session/state_publication.h"

namespace tarnwick::commands {

core::json::Value get_guide_defaults(SettingsState& state) {
  return state.with_settings([](const Settings& settings) {
    core::json::Value value = core::json::Value::object();
    value["isPublic"] = settings.defaultIsPublic;
    value["teamAccess"] = settings.defaultTeamAccess;
    return value;
  });
}

void set_guide_defaults(SettingsState& state, bool is_public, std::int64_t team_access) {
  const bool known_level = team_access == 0 || team_access == 10 || team_access == 20;
  state.with_settings([&](Settings& settings) {
    settings.defaultIsPublic = is_public;
    settings.defaultTeamAccess = known_level ? team_access : 20;
  });
  save_settings(state);
}

void set_tray_visible(const framework::AppHandle& app, SettingsState& state, bool visible) {
  state.with_settings([&](Settings& settings) { settings.showTrayIcon = visible; });
  save_settings(state);
  session::set_tray_visibility(app, visible);
}

core::json::Value delete_saved_region(SettingsState& state, std::string_view name) {
  state.with_settings([&](Settings& settings) {
    std::erase_if(settings.savedRegions, [&](const SavedRegion& region) { return region.name == name; });
  });
  save_settings(state);
  // Another command may have changed the list since; the answer is the list as it is now.
  return state.with_settings([](const Settings& settings) { return saved_regions_json(settings.savedRegions); });
}

}  // namespace tarnwick::commands
