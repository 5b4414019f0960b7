#pragma once
// How the capture's state reaches the pages: "app:state" after every change (shown in the tray too,
// tray_presentation.h), what a page that starts listening is told, and the error event "app:error".
// Any thread; showing runs on the main thread. Failed emissions are dropped by the callers.

#include <memory>
#include <string>

#include "core/result.h"
#include "framework/app_handle.h"
#include "session/tray_presentation.h"

namespace tarnwick::session {

class Recorder;

inline constexpr const char* state_event = "app:state";
inline constexpr const char* error_event = "app:error";
inline constexpr const char* save_requested_event = "app:save-requested";
inline constexpr const char* nothing_captured_text = "Nothing was captured — no steps recorded.";

// "app:error" with `message` as a JSON string, to every page and the program's listeners.
core::Result<void> emit_error(const framework::AppHandle& app, const std::string& message);

// A page that starts listening to "app:state" is told the state last published (so a step taken
// while it loaded is not missed); newer publications reach it afterwards as they reach every page.
void tell_new_state_listeners(const framework::AppHandle& app, const std::shared_ptr<Recorder>& recorder);

}  // namespace tarnwick::session
