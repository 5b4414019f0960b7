#include "session/recorder_transitions.h"

#include <chrono>
#include <utility>

#include "session/start_errors.h"
#include "session/state_publication.h"

namespace tarnwick::session::transitions {

namespace {

core::MonotonicInstant after(core::MonotonicInstant now, std::uint64_t milliseconds) {
  return now + std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds));
}

}  // namespace

Transition pause(RecorderState& state) {
  const bool changed = state.phase == RecorderPhase::Recording;
  if (changed) state.phase = RecorderPhase::Paused;
  return {changed, {effect::PublishState{}}};
}

Transition resume(RecorderState& state, core::MonotonicInstant now) {
  const bool changed = state.phase == RecorderPhase::Paused;
  if (changed) {
    state.phase = RecorderPhase::Recording;
    state.hold_off_until = after(now, resume_hold_off_ms);  // replaces a later mark too
  }
  return {changed, {effect::PublishState{}}};
}

Transition cancel_save(RecorderState& state, core::MonotonicInstant now) {
  if (state.phase != RecorderPhase::PendingSave) return {};
  state.phase = RecorderPhase::Recording;
  state.hold_off_until = after(now, resume_hold_off_ms);
  return {true, {effect::HideMainShowBorder{}, effect::PublishState{}}};
}

Transition request_save(RecorderState& state, core::MonotonicInstant now) {
  if (state.phase != RecorderPhase::Recording && state.phase != RecorderPhase::Paused) return {};
  if (state.steps.empty()) {
    state = RecorderState::cleared(now);
    return {true,
            {effect::CloseOverlays{}, effect::ReleaseWindowContents{}, effect::ShowMainWindow{},
             effect::EmitError{nothing_captured_text}, effect::PublishState{}}};
  }
  state.phase = RecorderPhase::PendingSave;
  state.save_requested_at = now;
  // Clicks the worker first sees from now on are ignored; one already on its way still counts if it
  // came before the request.
  state.hold_off_until = after(now, resume_hold_off_ms);
  return {true, {effect::ShowMainWindow{}, effect::EmitSaveRequested{}, effect::PublishState{}}};
}

Transition reset(RecorderState& state, core::MonotonicInstant now) {
  state = RecorderState::cleared(now);
  return {true,
          {effect::CloseOverlays{}, effect::ReleaseWindowContents{}, effect::SwitchAccessibilityBack{},
           effect::PublishState{}}};
}

Transition hold_off(RecorderState& state, core::MonotonicInstant until) {
  if (until <= state.hold_off_until) return {};
  state.hold_off_until = until;
  return {true, {}};
}

core::Result<Transition> begin_capture(RecorderState& state, core::MonotonicInstant now,
                                       const geometry::CaptureTarget& target, const geometry::CaptureRegion& region,
                                       const std::function<core::Result<std::string>()>& new_session_id) {
  if (state.phase != RecorderPhase::Idle) return core::Error(capture_already_running);
  auto session_id = new_session_id();
  if (!session_id) return session_id.error();
  state = RecorderState::cleared(now);
  state.phase = RecorderPhase::Recording;
  state.session_id = std::move(*session_id);
  state.target = target;
  state.hold_off_until = after(now, start_hold_off_ms);
  return Transition{true,
                    {effect::PrepareAccessibility{}, effect::SwitchBrowsersOn{}, effect::HideMainShowBorder{},
                     // Kept from before the overlays appear, so that screenshots can leave them out.
                     effect::KeepWindowContents{}, effect::OpenCountdown{target, region},
                     // From the end of the window work, not from the state change above.
                     effect::HoldOff{start_hold_off_ms}, effect::PublishState{}}};
}

}  // namespace tarnwick::session::transitions
