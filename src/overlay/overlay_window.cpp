#include "overlay/overlay_window.h"

namespace tarnwick::overlay {

framework::WindowSettings overlay_window_settings(const OverlayWindow& overlay) {
  framework::WindowSettings settings;
  settings.label = overlay.label;
  settings.url = overlay.page;
  settings.title = overlay.title;
  settings.x = overlay.frame.x;
  settings.y = overlay.frame.y;
  settings.width = overlay.frame.w;
  settings.height = overlay.frame.h;
  settings.resizable = false;
  settings.maximizable = false;
  settings.transparent = true;
  settings.decorations = false;
  settings.always_on_top = true;
  settings.focusable = false;
  settings.focused = false;
  settings.visible_on_all_workspaces = true;
  settings.skip_taskbar = true;
  settings.unmanaged = true;
  settings.excluded_from_capture = true;
  settings.shadow = false;
  settings.paint_shape = overlay.shape;
  settings.create_at_start = false;
  return settings;
}

core::Result<framework::Window> open_overlay_window(const framework::AppHandle& app, const OverlayWindow& overlay) {
  auto created = app.create_window(overlay_window_settings(overlay));
  if (!created) return created.error();
  // Failures here leave an overlay that takes clicks or sits lower; the capture goes on regardless.
  (void)created->set_ignore_cursor_events(true);
  (void)created->raise_above_others();
  return *created;
}

}  // namespace tarnwick::overlay
