#include "session/recorder.h"

#include <chrono>
#include <string>

#include "core/panic.h"

namespace tarnwick::session {

Recorder::Recorder(framework::AppHandle app, CaptureServices services)
    : m_app(std::move(app)), m_services(std::move(services)) {
  if (m_services.clock == nullptr) core::panic("the Recorder needs a clock");
  m_state = RecorderState::cleared(m_services.clock->now());
  m_shown_payload = snapshot_json(snapshot());  // what setup's first tray menu shows, as publication 0
}

RecorderSnapshot Recorder::snapshot() const {
  std::lock_guard lock(m_mutex);
  return RecorderSnapshot{m_state.steps, m_state.target, m_state.steps.size(), m_state.pending_uploads, m_state.phase};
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

void Recorder::hold_off(std::uint64_t milliseconds) {
  const core::MonotonicInstant now = clock().now();
  // Saturates instead of overflowing: an absurd hold-off means "until further notice".
  const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(core::MonotonicInstant::max() - now);
  const core::MonotonicInstant until = milliseconds >= static_cast<std::uint64_t>(room.count())
                                           ? core::MonotonicInstant::max()
                                           : now + std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds));
  with_state([&](RecorderState& state) {
    if (until > state.hold_off_until) state.hold_off_until = until;
  });
}

void Recorder::keep_window_contents() {
  if (!m_services.capture) return;
  // Where the server cannot keep contents the capture still runs; the border may then show in steps.
  auto kept = m_services.capture->keep_window_contents();
  if (!kept) return;
  std::unique_ptr<system::KeptWindowContents> earlier;
  {
    std::lock_guard guard(m_kept_mutex);
    earlier = std::exchange(m_kept_contents, std::move(*kept));
  }
  // `earlier` lets go here, outside the lock: that talks to the server.
}

void Recorder::release_window_contents() {
  std::unique_ptr<system::KeptWindowContents> kept;
  {
    std::lock_guard guard(m_kept_mutex);
    kept = std::move(m_kept_contents);
  }
}

void Recorder::check_invariants(const RecorderState& state) {
  if (state.steps.size() != state.upload_slots.size())
    core::panic("recorder: " + std::to_string(state.steps.size()) + " steps but " +
                std::to_string(state.upload_slots.size()) + " upload slots");
  for (std::size_t position = 0; position < state.steps.size(); ++position) {
    if (state.steps[position].index != position)
      core::panic("recorder: the step at " + std::to_string(position) + " has index " +
                  std::to_string(state.steps[position].index));
  }
  const bool capture_exists = state.session_id.has_value();
  if (state.target.has_value() != capture_exists)
    core::panic("recorder: a session id and a target must come and go together");
  if ((state.phase == RecorderPhase::Idle) == capture_exists)
    core::panic("recorder: a capture exists exactly while the phase is not idle");
}

}  // namespace tarnwick::session
