#include "commands/home_context.h"

#include <algorithm>

#include "auth/account.h"
#include "auth/profile.h"
#include "commands/permissions.h"
#include "geometry/displays.h"

namespace tarnwick::commands {

core::json::Value home_context(const framework::AppHandle& app, SettingsState& state, auth::Account& account,
                               system::DisplayProvider& display_provider, system::PermissionProbe& permission_probe) {
  const Settings settings = state.copy();
  const std::vector<geometry::DisplayInfo> displays = geometry::list_displays(display_provider);
  // A remembered display that is unplugged now is not offered, but stays stored for when it returns.
  const bool selected_connected =
      settings.selectedDisplay && std::any_of(displays.begin(), displays.end(), [&](const geometry::DisplayInfo& d) {
        return d.id == *settings.selectedDisplay;
      });
  const std::optional<auth::Profile> profile =
      account.current_session().with_lock([](auth::SessionSlot::Contents& contents) {
        return contents.session() ? contents.session()->profile : std::nullopt;
      });
  const commands::Permissions permissions = commands::read_permissions(permission_probe);

  core::json::Value display_list = core::json::Value::array();
  for (const auto& display : displays) display_list.push_back(geometry::write_display_info(display));

  core::json::Value value = core::json::Value::object();
  value["account"] = profile ? auth::profile_json(*profile) : core::json::Value(nullptr);
  value["permissions"] = commands::write_permissions(permissions);
  value["displays"] = std::move(display_list);
  value["savedRegions"] = saved_regions_json(settings.savedRegions);
  value["hasLastRegion"] = settings.lastRegion.has_value();
  value["selectedDisplay"] = selected_connected ? core::json::Value(*settings.selectedDisplay) : nullptr;
  value["defaultIsPublic"] = settings.defaultIsPublic;
  value["defaultTeamAccess"] = settings.defaultTeamAccess;
  value["showTrayIcon"] = settings.showTrayIcon;
  value["version"] = app.package_info().version.text();
  value["platform"] = platform_name;
  return value;
}

}  // namespace tarnwick::commands
