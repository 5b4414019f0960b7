#pragma once
// The save flow's looks at the state and its changes of it, as plain functions (save_flow.cpp drives
// them, the Recorder runs each under its lock). Every look after the flow began checks that the
// capture is still the one being saved, so a discard (or a new capture) meanwhile is neither revived
// as "pending save" nor wiped. Pure; the caller's thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/guide_request.h"
#include "core/clock.h"
#include "geometry/capture_target.h"
#include "session/recorder_effects.h"
#include "session/recorder_state.h"

namespace tarnwick::session {

// The capture a save is working on.
struct SavingCapture {
  std::string session_id;
  geometry::CaptureTarget target;
};

// Pending save to saving, for a pending save with a capture only; the state is published and the
// overlays close. Without one, no capture and nothing changed.
struct SaveBegun {
  std::optional<SavingCapture> capture;
  Transition transition;
};
SaveBegun begin_save(RecorderState& state);

// How the uploads of the capture being saved stand.
struct UploadsLook {
  bool ours = false;  // the capture is still the one being saved
  std::uint64_t pending = 0;
};
UploadsLook look_at_uploads(const RecorderState& state, const std::string& session_id);

// The uploaded steps of the capture being saved as guide actions, in step order (the others are left
// out), and whether an upload was refused.
struct UploadedActions {
  bool ours = false;
  std::vector<api::GuideAction> actions;
  bool rejected = false;
};
UploadedActions collect_uploaded(const RecorderState& state, const std::string& session_id);

// After a failed creation: saving back to pending save, published, while the capture is ours and still
// saving; nothing otherwise.
Transition return_to_pending_save(RecorderState& state, const std::string& session_id);

// The reset, but only while the capture `session_id` is there: nothing, and unchanged, otherwise.
Transition reset_if_current(RecorderState& state, const std::string& session_id, core::MonotonicInstant now);

}  // namespace tarnwick::session
