#pragma once
// Where the capture's state is shown besides the pages' "app:state": the tray icon "tarnwick-tray"
// (found by id at each use, shown or hidden at the user's choice) and the error event "app:error".
// Any thread; tray work runs on the main thread. Failures of tray requests are dropped by the callers.

#include <memory>
#include <optional>
#include <string>

#include "core/result.h"
#include "framework/app_handle.h"
#include "framework/tray.h"
#include "session/recorder_snapshot.h"

namespace tarnwick::session {

class Recorder;

inline constexpr const char* tray_id = "tarnwick-tray";
inline constexpr const char* state_event = "app:state";
inline constexpr const char* error_event = "app:error";
inline constexpr const char* save_requested_event = "app:save-requested";
inline constexpr const char* nothing_captured_text = "Nothing was captured — no steps recorded.";

std::optional<framework::TrayIcon> find_tray(const framework::AppHandle& app);
// Shows or hides the tray icon when there is one; it keeps following the capture while hidden.
void set_tray_visibility(const framework::AppHandle& app, bool visible);
// "app:error" with `message` as a JSON string, to every page and the program's listeners.
core::Result<void> emit_error(const framework::AppHandle& app, const std::string& message);

// A page that starts listening to "app:state" is told the state last published (so a step taken
// while it loaded is not missed); newer publications reach it afterwards as they reach every page.
void tell_new_state_listeners(const framework::AppHandle& app, const std::shared_ptr<Recorder>& recorder);

// Makes the tray show `snapshot`: its menu, the recording picture and the step count while a capture
// exists, the program's own picture without a title when idle. Each failed request is skipped.
void show_in_tray(const framework::TrayIcon& tray, const RecorderSnapshot& snapshot);

}  // namespace tarnwick::session
