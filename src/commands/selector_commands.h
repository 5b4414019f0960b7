#pragma once
// The region selector's commands: opening its window over a display, what the page offers, the user's
// choice and the cancel. Any thread (the window work runs on the main thread).

#include <cstdint>
#include <optional>

#include "commands/selector_choice.h"
#include "commands/settings_state.h"
#include "commands/shell_services.h"
#include "core/json.h"
#include "core/result.h"
#include "framework/app_handle.h"
#include "session/recorder.h"

namespace tarnwick::commands {

core::Result<void> open_region_selector(const framework::AppHandle& app, const ShellServices& services,
                                        std::optional<std::uint32_t> display_id);
core::Result<core::json::Value> selector_context(const framework::AppHandle& app, SettingsState& state,
                                                 const ShellServices& services);
core::Result<void> selector_confirm(const framework::AppHandle& app, session::Recorder& recorder, SettingsState& state,
                                    const ShellServices& services, const SelectorChoice& choice);
core::Result<void> selector_cancel(const framework::AppHandle& app);

}  // namespace tarnwick::commands
