#include "session/tray_presentation.h"

#include <string>
#include <utility>

#include "session/tray_icon.h"
#include "session/tray_menu.h"

namespace tarnwick::session {

std::optional<framework::TrayIcon> find_tray(const framework::AppHandle& app) {
  return framework::tray_by_id(app, tray_id);
}

void set_tray_visibility(const framework::AppHandle& app, bool visible) {
  auto tray = find_tray(app);
  if (!tray) return;
  (void)tray->set_visible(visible);  // a desktop without a tray host refuses; the setting is kept all the same
}

void show_in_tray(const framework::TrayIcon& tray, const RecorderSnapshot& snapshot) {
  // Every request stands on its own: a failed one leaves that part as it was and the rest still runs.
  if (auto menu = build_tray_menu(snapshot)) (void)tray.set_menu(std::move(*menu));
  if (snapshot.phase != RecorderPhase::Idle) {
    (void)tray.set_icon(recording_tray_icon());
    (void)tray.set_icon_as_template(false);
    (void)tray.set_title(std::to_string(snapshot.step_count));
    return;
  }
  if (auto idle = tray_icon_image()) {
    (void)tray.set_icon(std::move(*idle));
    (void)tray.set_icon_as_template(true);
  }
  (void)tray.set_title("");
}

}  // namespace tarnwick::session
