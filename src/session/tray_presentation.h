#pragma once
// How the capture's state shows in the tray icon "tarnwick-tray" (found by id at each use, shown or
// hidden at the user's choice): its menu (tray_menu.h), its picture (tray_icon.h) and its title. Any
// thread; the tray requests themselves run on the main thread. Failed tray requests are dropped.

#include <optional>

#include "framework/app_handle.h"
#include "framework/tray.h"
#include "session/recorder_snapshot.h"

namespace tarnwick::session {

inline constexpr const char* tray_id = "tarnwick-tray";

std::optional<framework::TrayIcon> find_tray(const framework::AppHandle& app);
// Shows or hides the tray icon when there is one; it keeps following the capture while hidden.
void set_tray_visibility(const framework::AppHandle& app, bool visible);

// Makes the tray show `snapshot`: its menu, the recording picture and the step count while a capture
// exists, the program's own picture without a title when idle. Each failed request is skipped.
void show_in_tray(const framework::TrayIcon& tray, const RecorderSnapshot& snapshot);

}  // namespace tarnwick::session
