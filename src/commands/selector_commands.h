#pragma once
// The region selector's commands: opening its window over a display, what the page offers, the user's
// choice and the cancel. Any thread (the window work runs on the main thread). The opening and the
// choice read `selector_display`; no lock is held across window, settings-file or recorder work.

#include <cstdint>
#include <optional>

#include "commands/selector_choice.h"
#include "commands/settings_state.h"
#include "commands/shell_services.h"
#include "core/json.h"
#include "core/result.h"
#include "framework/app_handle.h"
#include "framework/window_settings.h"
#include "geometry/displays.h"
#include "session/recorder.h"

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

core::Result<void> open_region_selector(const framework::AppHandle& app, const ShellServices& services,
                                        std::optional<std::uint32_t> display_id);
core::Result<core::json::Value> selector_context(const framework::AppHandle& app, SettingsState& state,
                                                 const ShellServices& services);
core::Result<void> selector_confirm(const framework::AppHandle& app, session::Recorder& recorder, SettingsState& state,
                                    const ShellServices& services, const SelectorChoice& choice);
core::Result<void> selector_cancel(const framework::AppHandle& app);

}  // namespace tarnwick::commands
