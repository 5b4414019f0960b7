#include "session/recorder_state.h"

namespace tarnwick::session {

std::string_view phase_json_name(RecorderPhase phase) {
  switch (phase) {
    case RecorderPhase::Idle:
      return "idle";
    case RecorderPhase::Recording:
      return "recording";
    case RecorderPhase::Paused:
      return "paused";
    case RecorderPhase::PendingSave:
      return "pendingSave";
    case RecorderPhase::Saving:
      return "saving";
  }
  return "idle";
}

RecorderState RecorderState::cleared(core::MonotonicInstant now) {
  RecorderState state;
  state.hold_off_until = now;
  return state;
}

}  // namespace tarnwick::session
