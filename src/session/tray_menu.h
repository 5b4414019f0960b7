#pragma once
// The tray menu for a capture's state: the step counter and the capture's controls while a capture
// exists, then "open" and "quit". Rebuilt whole at every publication. Pure; any thread.

#include <string>

#include "core/result.h"
#include "framework/menu.h"
#include "session/recorder_snapshot.h"

namespace tarnwick::session {

// "1 step captured", "0 steps captured", "2 steps captured".
std::string step_counter_text(std::uint64_t step_count);

core::Result<framework::Menu> build_tray_menu(const RecorderSnapshot& snapshot);

}  // namespace tarnwick::session
