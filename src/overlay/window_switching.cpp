#include "overlay/window_switching.h"

#include "overlay/border.h"
#include "overlay/main_thread.h"

namespace tarnwick::overlay {

// Window requests fail only when the window went away meanwhile or the desktop refused; either way the
// switch carries on with the next request.

void show_main_window(const framework::AppHandle& app) {
  run_or_post(app, [app] {
    if (auto border = app.get_window(border_label)) (void)border->hide();
    if (auto main = app.get_window(main_window_label)) {
      (void)main->show();
      (void)main->unminimize();
      (void)main->set_focus();
    }
  });
}

void hide_main_show_border(const framework::AppHandle& app) {
  run_or_post(app, [app] {
    if (auto main = app.get_window(main_window_label)) (void)main->hide();
    if (auto border = app.get_window(border_label)) (void)border->show();
  });
}

}  // namespace tarnwick::overlay
