#include "session/state_publication.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "session/recorder.h"
#include "session/tray_presentation.h"

namespace tarnwick::session {

core::Result<void> emit_error(const framework::AppHandle& app, const std::string& message) {
  return app.emit(error_event, core::json::Value(message));
}

std::pair<RecorderSnapshot, std::uint64_t> Recorder::snapshot_for_publication() {
  std::lock_guard lock(m_mutex);
  return {RecorderSnapshot{m_state.steps, m_state.target, m_state.steps.size(), m_state.pending_uploads, m_state.phase},
          ++m_publications};
}

bool Recorder::claim_publication(std::uint64_t sequence, const core::json::Value& payload) {
  std::lock_guard lock(m_shown_mutex);
  if (sequence <= m_shown_publication) return false;
  m_shown_publication = sequence;
  m_shown_payload = payload;
  return true;
}

core::json::Value Recorder::shown_state() const {
  std::lock_guard lock(m_shown_mutex);
  return m_shown_payload;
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
    if (auto tray = find_tray(app())) show_in_tray(*tray, snapshot);
    (void)app().emit(state_event, std::move(payload));  // the next publication carries the whole state again
  };
  // After the main loop has ended there is nobody left to show anything to.
  (void)app().run_on_main(std::move(show));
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
