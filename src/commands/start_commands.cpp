#include "commands/start_commands.h"

#include <algorithm>
#include <string>

#include "commands/capture_commands.h"
#include "geometry/displays.h"
#include "overlay/window_switching.h"
#include "session/start_errors.h"
#include "session/state_publication.h"

namespace tarnwick::commands {
namespace {

bool is_connected(const std::vector<geometry::DisplayInfo>& displays, std::uint32_t id) {
  return std::any_of(displays.begin(), displays.end(), [&](const geometry::DisplayInfo& d) { return d.id == id; });
}

core::Result<void> start_region_of(session::Recorder& recorder, const SavedRegion& region) {
  // The region's display is not checked here: the start answers "Display not found" when it is gone.
  return recorder.start(geometry::RegionTarget{region.displayId, region.rect});
}

}  // namespace

core::Result<void> start_full_screen(session::Recorder& recorder, SettingsState& state,
                                     system::DisplayProvider& displays, std::optional<std::uint32_t> display_id) {
  if (display_id && is_connected(geometry::list_displays(displays), *display_id)) {
    state.with_settings([&](Settings& settings) { settings.selectedDisplay = *display_id; });
    save_settings(state);
    return recorder.start(geometry::DisplayTarget{*display_id});
  }
  return start_default_full_screen(recorder, state, displays);
}

core::Result<void> start_default_full_screen(session::Recorder& recorder, SettingsState& state,
                                             system::DisplayProvider& displays) {
  const auto selected = state.with_settings([](const Settings& settings) { return settings.selectedDisplay; });
  const auto chosen = choose_full_screen_display(geometry::list_displays(displays), selected);
  if (!chosen) return core::Error(no_display_found);
  return recorder.start(geometry::DisplayTarget{*chosen});
}

std::optional<std::uint32_t> choose_full_screen_display(const std::vector<geometry::DisplayInfo>& displays,
                                                        std::optional<std::uint32_t> selected) {
  if (displays.empty()) return std::nullopt;
  if (selected && is_connected(displays, *selected)) return selected;
  auto primary =
      std::find_if(displays.begin(), displays.end(), [](const geometry::DisplayInfo& d) { return d.is_primary; });
  return primary != displays.end() ? primary->id : displays.front().id;
}

core::Result<void> start_last_region(session::Recorder& recorder, SettingsState& state) {
  const auto last = state.with_settings([](const Settings& settings) { return settings.lastRegion; });
  if (!last) return core::Error(no_previous_region);
  return start_region_of(recorder, *last);
}

core::Result<void> start_saved_region(session::Recorder& recorder, SettingsState& state, std::string_view name) {
  const auto found = state.with_settings([&](const Settings& settings) -> std::optional<SavedRegion> {
    auto match = std::find_if(settings.savedRegions.begin(), settings.savedRegions.end(),
                              [&](const SavedRegion& region) { return region.name == name; });
    if (match == settings.savedRegions.end()) return std::nullopt;
    return *match;
  });
  if (!found) return core::Error(saved_region_not_found);
  return start_region_of(recorder, *found);
}

void report_start_error(const framework::AppHandle& app, std::string_view message) {
  overlay::show_main_window(app);
  // A page that misses the event still sees the state on its next look; nothing else to do.
  if (message == session::missing_permissions) {
    (void)app.emit(permissions_required_event, nullptr);
  } else if (message == session::not_signed_in) {
    (void)app.emit(sign_in_required_event, nullptr);
  } else {
    (void)session::emit_error(app, std::string(message));
  }
}

}  // namespace tarnwick::commands
