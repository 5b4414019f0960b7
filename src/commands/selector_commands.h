#pragma once
// The region selector's commands: opening its window over a display, what the page offers, the user's
// choice and the cancel. Any thread (the window work runs on the main thread). The opening and the
// choice read `selector_display`; no lock is held across window, settings-file or recorder work.

#include <cstdint>
#include <optional>

#include "commands/selector_choice.h"
#include "commands/settings_state.h"
#include "core/json.h"
#include "core/result.h"
#include "framework/app_handle.h"
#include "framework/window_settings.h"
#include "geometry/displays.h"
#include "session/recorder.h"

namespace tarnwick::auth {
class Account;
}
namespace tarnwick::system {
class DisplayProvider;
class PermissionProbe;
class PointerPosition;
class ScreenCapture;
class WindowList;
}  // namespace tarnwick::system

namespace tarnwick::commands {

inline constexpr const char* selector_window_label = "selector";
inline constexpr const char* selector_not_open = "Selector is not open";
inline constexpr const char* selection_too_small = "Selection is too small";
// A selection narrower or lower than this (points) is refused.
inline constexpr double selector_min_size = 40;

// The selector's window: transparent, frameless, fixed, above the others, covering `display`.
framework::WindowSettings selector_window_settings(const geometry::DisplayInfo& display);
// Asks a window "selector", if there is one, to close; a failure is dropped.
void close_selector_window(const framework::AppHandle& app);

// Opens over `display_id`, or over the display under the pointer, once `account` is signed in and both
// permissions are granted; the backdrop is a grab of that display taken after the main window has gone.
core::Result<void> open_region_selector(const framework::AppHandle& app, auth::Account& account,
                                        system::PermissionProbe& permissions, system::DisplayProvider& displays,
                                        system::PointerPosition& pointer, system::ScreenCapture& capture,
                                        std::optional<std::uint32_t> display_id);
core::Result<core::json::Value> selector_context(const framework::AppHandle& app, SettingsState& state,
                                                 system::DisplayProvider& displays, system::WindowList& windows);
core::Result<void> selector_confirm(const framework::AppHandle& app, session::Recorder& recorder, SettingsState& state,
                                    system::DisplayProvider& displays, system::WindowList& windows,
                                    const SelectorChoice& choice);
core::Result<void> selector_cancel(const framework::AppHandle& app);

}  // namespace tarnwick::commands
