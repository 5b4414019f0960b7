#pragma once
// The commands that start a capture from the pages (a display, the last region, a saved region), the
// shared choice of a display for a full-screen capture, and `report_start_error`, which shows a failed
// start that no command answer can carry (the shortcut's, the selector's). Any thread; the settings
// lock is released before the settings are saved and before the recorder is asked.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/settings_state.h"
#include "core/result.h"
#include "framework/app_handle.h"
#include "geometry/displays.h"
#include "session/recorder.h"

namespace tarnwick::system {
class DisplayProvider;
}

namespace tarnwick::commands {

inline constexpr const char* no_display_found = "No display found";
inline constexpr const char* no_previous_region = "No previous region";
inline constexpr const char* saved_region_not_found = "Saved region not found";
inline constexpr const char* permissions_required_event = "app:permissions-required";
inline constexpr const char* sign_in_required_event = "app:sign-in-required";

// A connected `display_id` becomes the remembered display (saved even when the start then fails) and is
// captured; otherwise the default display is.
core::Result<void> start_full_screen(session::Recorder& recorder, SettingsState& state,
                                     system::DisplayProvider& displays, std::optional<std::uint32_t> display_id);
// The remembered display when connected, else the first primary one, else the first; none without
// displays.
std::optional<std::uint32_t> choose_full_screen_display(const std::vector<geometry::DisplayInfo>& displays,
                                                        std::optional<std::uint32_t> selected);
// Starts a capture of `choose_full_screen_display`'s display; "No display found" without one.
core::Result<void> start_default_full_screen(session::Recorder& recorder, SettingsState& state,
                                             system::DisplayProvider& displays);
core::Result<void> start_last_region(session::Recorder& recorder, SettingsState& state);
// The first saved region whose name is exactly `name`.
core::Result<void> start_saved_region(session::Recorder& recorder, SettingsState& state, std::string_view name);

// Shows the main window, then "app:permissions-required" or "app:sign-in-required" for the two codes
// (exactly), else "app:error" with the message. Emission failures are dropped.
void report_start_error(const framework::AppHandle& app, std::string_view message);

}  // namespace tarnwick::commands
