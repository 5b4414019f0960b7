#pragma once
// The visible part of the Recorder's state, copied under its lock, and its JSON form: the payload of
// "app:state" and the answer of the `snapshot` command. Pure data and writers; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "geometry/capture_target.h"
#include "session/recorder_state.h"

namespace tarnwick::session {

struct RecorderSnapshot {
  std::vector<StepSummary> steps;
  std::optional<geometry::CaptureTarget> target;
  std::uint64_t step_count = 0;
  std::uint64_t pending_uploads = 0;
  RecorderPhase phase = RecorderPhase::Idle;

  bool operator==(const RecorderSnapshot&) const = default;
};

// Compact JSON, keys in the order "phase", "stepCount", "pendingUploads", "target", "steps".
std::string write_snapshot(const RecorderSnapshot& snapshot);
core::json::Value snapshot_json(const RecorderSnapshot& snapshot);

// {"kind":"display","display_id":…}, {"kind":"region","display_id":…,"rect":{…}} or
// {"kind":"window","window_id":…,"fallback":{…}}.
core::json::Value capture_target_json(const geometry::CaptureTarget& target);
// {"index":…,"description":…}
core::json::Value step_summary_json(const StepSummary& step);

}  // namespace tarnwick::session
