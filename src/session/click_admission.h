#pragma once
// The capture worker's two looks at the state for one click, as plain functions: whether the click
// counts, and, after the slow work done without the lock, whether it still belongs to the same capture
// at the same place, in which case its step is appended. The Recorder runs them under its lock. Pure;
// the caller's thread.

#include <cstdint>
#include <optional>
#include <string>

#include "geometry/capture_target.h"
#include "listener/click_event.h"
#include "session/recorder_state.h"

namespace tarnwick::session {

// What the worker's first look hands on to its second: the capture the click was accepted for.
struct ClickAdmission {
  std::string session_id;
  geometry::CaptureTarget target;
  std::uint64_t index = 0;  // the new step's index: the number of steps at the first look
};

// Admitted when the phase lets the click through, the hold-off has passed, it is no repeat of the last
// step's click (within 500 ms and 12 points), and a capture exists.
std::optional<ClickAdmission> admit_click(const RecorderState& state, const listener::ClickEvent& click);

// Appends the step (with an empty upload slot, one more pending upload and the click as the last one)
// only while the phase still lets the click through and the capture and the number of steps are those
// of the first look. Answers the new number of steps.
std::optional<std::uint64_t> append_step(RecorderState& state, const ClickAdmission& admission,
                                         const listener::ClickEvent& click, std::string description);

}  // namespace tarnwick::session
