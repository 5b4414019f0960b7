#include "session/save_steps.h"

#include <utility>

#include "session/recorder_transitions.h"
#include "session/uploaded_step_json.h"

namespace tarnwick::session {

SaveBegun begin_save(RecorderState& state) {
  if (state.phase != RecorderPhase::PendingSave || !state.session_id || !state.target) return {};
  state.phase = RecorderPhase::Saving;
  return {SavingCapture{*state.session_id, *state.target}, {true, {effect::PublishState{}, effect::CloseOverlays{}}}};
}

UploadsLook look_at_uploads(const RecorderState& state, const std::string& session_id) {
  if (state.session_id != session_id) return {};
  return {true, state.pending_uploads};
}

UploadedActions collect_uploaded(const RecorderState& state, const std::string& session_id) {
  UploadedActions found;
  found.ours = state.session_id == session_id;
  if (!found.ours) return found;
  for (const auto& slot : state.upload_slots)
    if (auto action = uploaded_step_json(slot)) found.actions.push_back(std::move(*action));
  found.rejected = state.upload_rejected;
  return found;
}

Transition return_to_pending_save(RecorderState& state, const std::string& session_id) {
  if (state.session_id != session_id || state.phase != RecorderPhase::Saving) return {};
  state.phase = RecorderPhase::PendingSave;
  return {true, {effect::PublishState{}}};
}

Transition reset_if_current(RecorderState& state, const std::string& session_id, core::MonotonicInstant now) {
  if (state.session_id != session_id) return {};
  return transitions::reset(state, now);
}

}  // namespace tarnwick::session
