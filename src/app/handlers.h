#pragma once
// The program's callbacks for framework events: the tray menu (controls the running capture), the two
// global shortcuts (Super+Alt+3 starts a full-screen capture when idle, Super+Alt+4 asks to save), the
// run event (the desktop's reopen brings the main window back), the window event (closing the main
// window hides it instead), and a second launch (brings the main window forward unless it carries a
// link). Main thread, except where the caller's thread is noted; none keeps state.

#include <string>
#include <vector>

#include "framework/app_handle.h"
#include "framework/events.h"
#include "framework/plugins/global_shortcut/global_shortcut_backend.h"
#include "framework/plugins/global_shortcut/shortcut.h"
#include "framework/tray.h"

namespace tarnwick::app {

void on_tray_menu_event(framework::AppHandle& app, const framework::MenuEvent& event);
void on_run_event(framework::AppHandle& app, const framework::RunEvent& event);
void on_window_event(framework::AppHandle& app, framework::WindowEvent& event);
void on_global_shortcut(framework::AppHandle& app, const framework::Shortcut& shortcut, framework::ShortcutState state);
// Any thread (the single-instance plugin's).
void on_second_instance(framework::AppHandle& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory);

}  // namespace tarnwick::app
