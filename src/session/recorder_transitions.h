#pragma once
// The Recorder's transitions as plain functions over its state: each changes `state` as the capture's
// rules say and answers whether it changed anything and the effects that follow, in order. They read
// no clock and touch nothing else; the Recorder calls them under its lock with the instant it read,
// and its presenter carries the effects out afterwards. Pure; the caller's thread.

#include <cstdint>
#include <functional>
#include <string>

#include "core/clock.h"
#include "core/result.h"
#include "geometry/capture_target.h"
#include "geometry/displays.h"
#include "session/recorder_effects.h"
#include "session/recorder_state.h"

namespace tarnwick::session::transitions {

// The hold-off after a capture starts, after a resume and after a cancelled or requested save.
inline constexpr std::uint64_t start_hold_off_ms = 3000;
inline constexpr std::uint64_t resume_hold_off_ms = 500;

// Recording to paused; publishes in every phase.
Transition pause(RecorderState& state);
// Paused to recording, holding clicks off for 500 ms from `now` (replacing a later mark); publishes in
// every phase.
Transition resume(RecorderState& state, core::MonotonicInstant now);
// Pending save back to recording with the same hold-off; the main window hides and the border shows.
// Nothing at all in another phase.
Transition cancel_save(RecorderState& state, core::MonotonicInstant now);
// Recording or paused: to pending save when there are steps, else the capture is discarded (browsers'
// accessibility stays on: only a reset switches it back). Nothing at all in another phase.
Transition request_save(RecorderState& state, core::MonotonicInstant now);
// Any phase to idle: the state is cleared, the overlays close, kept window contents go, accessibility
// is switched back and the state is published.
Transition reset(RecorderState& state, core::MonotonicInstant now);
// Moves the hold-off mark to `until` when that is later; never earlier. No effects.
Transition hold_off(RecorderState& state, core::MonotonicInstant until);

// A new capture of `target` (resolved to `region`) from idle; "A capture is already running" in any
// other phase, with nothing changed. `new_session_id` is asked only for a capture that begins, so a
// running one is reported as such whatever the random source does; its error fails the start.
core::Result<Transition> begin_capture(RecorderState& state, core::MonotonicInstant now,
                                       const geometry::CaptureTarget& target, const geometry::CaptureRegion& region,
                                       const std::function<core::Result<std::string>()>& new_session_id);

}  // namespace tarnwick::session::transitions
