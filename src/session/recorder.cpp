#include "session/recorder.h"

#include <chrono>
#include <string>

#include "core/panic.h"
#include "session/recorder_transitions.h"
#include "session/upload_outcome.h"

namespace tarnwick::session {

Recorder::Recorder(CaptureServices services, overlay::Overlays overlays)
    : m_overlays(std::move(overlays)), m_services(std::move(services)), m_presenter(*this, m_services, m_overlays) {
  if (m_services.clock == nullptr) core::panic("the Recorder needs a clock");
  m_state = RecorderState::cleared(m_services.clock->now());
  m_shown_payload = snapshot_json(snapshot());  // what setup's first tray menu shows, as publication 0
}

RecorderSnapshot Recorder::snapshot() const {
  return read_state([](const RecorderState& state) {
    return RecorderSnapshot{state.steps, state.target, state.steps.size(), state.pending_uploads, state.phase};
  });
}

void Recorder::hold_off(std::uint64_t milliseconds) {
  const core::MonotonicInstant now = clock().now();
  // Saturates instead of overflowing: an absurd hold-off means "until further notice".
  const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(core::MonotonicInstant::max() - now);
  const core::MonotonicInstant until = milliseconds >= static_cast<std::uint64_t>(room.count())
                                           ? core::MonotonicInstant::max()
                                           : now + std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds));
  apply([&](RecorderState& state) { return transitions::hold_off(state, until); });
}

void Recorder::pause() {
  apply([](RecorderState& state) { return transitions::pause(state); });
}

void Recorder::resume() { (void)apply_now(transitions::resume); }

void Recorder::cancel_save() { (void)apply_now(transitions::cancel_save); }

void Recorder::request_save() { (void)apply_now(transitions::request_save); }

void Recorder::reset() { (void)apply_now(transitions::reset); }

void Recorder::put_back_desktop_accessibility() { m_presenter.carry_out({effect::SwitchAccessibilityBack{}}); }

std::optional<ClickAdmission> Recorder::admit_click(const listener::ClickEvent& click) const {
  return read_state([&](const RecorderState& state) { return session::admit_click(state, click); });
}

std::optional<std::uint64_t> Recorder::append_step(const ClickAdmission& admission, const listener::ClickEvent& click,
                                                   std::string description) {
  return with_state(
      [&](RecorderState& state) { return session::append_step(state, admission, click, std::move(description)); });
}

void Recorder::record_upload(const std::string& session_id, std::uint64_t index, std::optional<UploadedStep> step,
                             bool rejected) {
  apply([&](RecorderState& state) { return land_upload(state, session_id, index, std::move(step), rejected); });
}

std::optional<SavingCapture> Recorder::begin_save() {
  SaveBegun begun = with_state([](RecorderState& state) { return session::begin_save(state); });
  m_presenter.carry_out(begun.transition.effects);
  return std::move(begun.capture);
}

UploadsLook Recorder::look_at_uploads(const std::string& session_id) const {
  return read_state([&](const RecorderState& state) { return session::look_at_uploads(state, session_id); });
}

UploadedActions Recorder::collect_uploaded(const std::string& session_id) const {
  return read_state([&](const RecorderState& state) { return session::collect_uploaded(state, session_id); });
}

bool Recorder::return_to_pending_save(const std::string& session_id) {
  return apply([&](RecorderState& state) { return session::return_to_pending_save(state, session_id); });
}

bool Recorder::reset_if_current(const std::string& session_id) {
  const core::MonotonicInstant now = clock().now();
  return apply([&](RecorderState& state) { return session::reset_if_current(state, session_id, now); });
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
