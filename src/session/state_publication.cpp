#include "session/state_publication.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "session/recorder.h"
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

core::Result<void> emit_error(const framework::AppHandle& app, const std::string& message) {
  return app.emit(error_event, core::json::Value(message));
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

void Recorder::publish_state() {
  auto [snapshot, sequence] = snapshot_for_publication();
  core::json::Value payload = snapshot_json(snapshot);
  // The main thread carries out one publication at a time, so claiming and showing cannot interleave
  // with another publication; one whose snapshot is older than what is shown already is dropped, or a
  // slow thread would put a stale menu and count back. The claimed payload is also what a page that
  // starts listening later is told, so that page never goes back either.
  auto show = [this, snapshot = std::move(snapshot), payload = std::move(payload), sequence]() mutable {
    if (!claim_publication(sequence, payload)) return;
    if (auto tray = find_tray(m_app)) show_in_tray(*tray, snapshot);
    (void)m_app.emit(state_event, std::move(payload));  // the next publication carries the whole state again
  };
  // After the main loop has ended there is nobody left to show anything to.
  (void)m_app.run_on_main(std::move(show));
}

void tell_new_state_listeners(const framework::AppHandle& app, const std::shared_ptr<Recorder>& recorder) {
  // Weak: the application keeps the source for its whole life, and the Recorder holds the application.
  std::weak_ptr<Recorder> weak_recorder = recorder;
  app.tell_new_page_listeners(state_event, [weak_recorder]() -> std::optional<core::json::Value> {
    auto alive = weak_recorder.lock();
    if (!alive) return std::nullopt;
    return alive->shown_state();
  });
}

}  // namespace tarnwick::session
