#pragma once
// The main window and the border overlay (`border_label`) take turns while a capture runs: `show_main_window` hides the
// border (it keeps running) and brings the main window forward; `hide_main_show_border` does the
// opposite. Any thread: the requests are queued for the main thread and the caller does not wait for
// them (on the main thread they run at once). Windows are looked up when the requests run; a
// missing window is skipped and a failed request is dropped, so nothing is reported.

#include "framework/app_handle.h"

namespace tarnwick::overlay {

inline constexpr const char* main_window_label = "main";

void show_main_window(const framework::AppHandle& app);
void hide_main_show_border(const framework::AppHandle& app);

}  // namespace tarnwick::overlay
