#include "app/handlers.h"

#include "framework/plugins/deep_link/deep_link_registration.h"
#include "overlay/window_switching.h"

namespace tarnwick::app {

void on_run_event(framework::AppHandle& app, const framework::RunEvent& event) {
  // Whatever the event says about visible windows: while a capture runs, this also hides the border.
  if (event.kind == framework::RunEventKind::Reopen) overlay::show_main_window(app);
}

void on_window_event(framework::AppHandle& app, framework::WindowEvent& event) {
  if (event.kind() != framework::WindowEventKind::CloseRequested || event.label() != overlay::main_window_label) return;
  event.prevent_close();
  overlay::hide_main_show_border(app);
}

void on_global_shortcut(framework::AppHandle& app, const framework::Shortcut& shortcut,
                        framework::ShortcutState state) {
  // TODO: start and save captures from the two shortcuts once the recorder exists; until then a press
  // has nothing to act on.
  (void)app, (void)shortcut, (void)state;
}

void on_second_instance(framework::AppHandle& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory) {
  (void)working_directory;
  // A link reaches the program through the deep-link plugin instead.
  const bool carries_link = !framework::extract_deep_links(arguments, {"tarnwick"}).empty();
  if (!carries_link) overlay::show_main_window(app);
}

}  // namespace tarnwick::app
