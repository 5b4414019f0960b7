#pragma once
// Where one step's upload outcome lands in the state, as a plain function: while the capture it
// belongs to still exists, the step's slot is filled (or left empty), one pending upload is counted
// down and a refusal is remembered; the save flow and the pages then hear of it. A result for another
// capture changes nothing. The Recorder runs it under its lock. Pure; the caller's thread.

#include <cstdint>
#include <optional>
#include <string>

#include "session/recorder_effects.h"
#include "session/recorder_state.h"

namespace tarnwick::session {

Transition land_upload(RecorderState& state, const std::string& session_id, std::uint64_t index,
                       std::optional<UploadedStep> step, bool rejected);

}  // namespace tarnwick::session
