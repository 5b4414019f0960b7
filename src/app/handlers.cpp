#include "app/handlers.h"

#include <algorithm>

#include "commands/settings_state.h"
#include "commands/shell_services.h"
#include "commands/start_commands.h"
#include "framework/plugins/deep_link/deep_link_registration.h"
#include "overlay/window_switching.h"
#include "session/recorder.h"

namespace tarnwick::app {

namespace {

// The hold-off of a resume from the tray: the resume's own 500 ms then replaces it.
constexpr std::uint64_t tray_resume_hold_off_ms = 700;

}  // namespace

void on_tray_menu_event(framework::AppHandle& app, const framework::MenuEvent& event) {
  auto recorder = app.state<session::Recorder>();
  if (!recorder) return;  // setup manages it before it builds the tray
  const std::string& id = event.id;
  if (id == "save") {
    recorder->request_save();
  } else if (id == "open") {
    overlay::show_main_window(app);
  } else if (id == "quit") {
    app.exit(0);
  } else if (id == "pause") {
    recorder->pause();
  } else if (id == "resume") {
    recorder->hold_off(tray_resume_hold_off_ms);
    recorder->resume();
  } else if (id == "discard") {
    recorder->reset();
  }
}

void on_run_event(framework::AppHandle& app, const framework::RunEvent& event) {
  // Whatever the event says about visible windows: while a capture runs, this also hides the border.
  if (event.kind == framework::RunEventKind::Reopen) overlay::show_main_window(app);
  // The loop is over, however it ended: a capture still running must not leave the desktop's
  // accessibility setting on after the program.
  if (event.kind == framework::RunEventKind::Exit) {
    if (auto recorder = app.state<session::Recorder>()) recorder->put_back_desktop_accessibility();
  }
}

void on_window_event(framework::AppHandle& app, framework::WindowEvent& event) {
  if (event.kind() != framework::WindowEventKind::CloseRequested || event.label() != overlay::main_window_label) return;
  event.prevent_close();
  overlay::hide_main_show_border(app);
}

void on_global_shortcut(framework::AppHandle& app, const framework::Shortcut& shortcut,
                        framework::ShortcutState state) {
  if (state != framework::ShortcutState::Pressed) return;
  auto recorder = app.state<session::Recorder>();
  if (!recorder) return;
  if (shortcut.key == "3") {
    // A running, paused or pending capture is left alone.
    if (recorder->snapshot().phase != session::RecorderPhase::Idle) return;
    auto settings = app.state<commands::SettingsState>();
    auto services = app.state<commands::ShellServices>();
    if (!settings || !services) return;
    auto started = commands::start_default_full_screen(*recorder, *settings, *services->system.displays);
    if (!started) commands::report_start_error(app, started.error().message);
  } else if (shortcut.key == "4") {
    recorder->request_save();
  }
}

void on_second_instance(framework::AppHandle& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory) {
  (void)working_directory;
  // A link reaches the program through the deep-link plugin instead.
  const bool carries_link = !framework::extract_deep_links(arguments, {"tarnwick"}).empty();
  if (!carries_link) overlay::show_main_window(app);
}

}  // namespace tarnwick::app
