#pragma once
// The state of the one capture session of the process, as the Recorder keeps it under its lock, and
// the records it is made of. Plain data; the Recorder says who may touch it and when.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "geometry/capture_target.h"

namespace tarnwick::session {

enum class RecorderPhase { Idle, Recording, Paused, PendingSave, Saving };

// "idle", "recording", "paused", "pendingSave", "saving".
std::string_view phase_json_name(RecorderPhase phase);

// One recorded step as the web UI sees it.
struct StepSummary {
  std::uint64_t index = 0;  // position in the capture, from 0
  std::string description;  // the step text

  bool operator==(const StepSummary&) const = default;
};

// A step whose screenshot was uploaded.
struct UploadedStep {
  std::string id;           // the step's action id (version-4 UUID text)
  std::string image;        // the download address the back end answered
  std::string description;  // the step text
  double x = 0;             // the click point relative to the captured region's top-left, points
  double y = 0;

  bool operator==(const UploadedStep&) const = default;
};

// The click of the most recent step, for the repeat filter.
struct LastClick {
  core::MonotonicInstant at;
  double x = 0;  // global points
  double y = 0;

  bool operator==(const LastClick&) const = default;
};

struct RecorderState {
  std::vector<StepSummary> steps;                         // in recording order; steps[i].index == i
  std::vector<std::optional<UploadedStep>> upload_slots;  // one per step, filled in any order
  std::optional<std::string> session_id;                  // present exactly while a capture exists
  std::optional<geometry::CaptureTarget> target;          // likewise
  core::MonotonicInstant hold_off_until;                  // clicks stamped earlier are ignored
  std::optional<core::MonotonicInstant> save_requested_at;
  std::optional<LastClick> last_click;
  std::uint64_t pending_uploads = 0;
  bool upload_rejected = false;
  RecorderPhase phase = RecorderPhase::Idle;

  // The values at creation and after every clearing, with the hold-off starting at `now`.
  static RecorderState cleared(core::MonotonicInstant now);
};

}  // namespace tarnwick::session
