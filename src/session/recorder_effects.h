#pragma once
// What a change of the Recorder's state asks of the world outside it: the windows, overlays, events,
// tray and desktop switches that follow the change, in the order they must happen. The pure
// transitions (recorder_transitions.h) answer them; the presenter (recorder_presenter.h) carries them
// out once the state lock is let go. Plain data; any thread.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "geometry/capture_target.h"
#include "geometry/displays.h"

namespace tarnwick::session {

namespace effect {

// An effect that carries nothing: any two of one kind are alike.
struct Bare {
  friend constexpr bool operator==(const Bare&, const Bare&) { return true; }
};

// The main window shows and takes the focus.
struct ShowMainWindow : Bare {};
// The main window hides and the border shows (again).
struct HideMainShowBorder : Bare {};
// The border (with its waiting request) closes, then the countdown.
struct CloseOverlays : Bare {};
// The accessibility service starts up while the countdown runs, so the first click costs what later
// ones do.
struct PrepareAccessibility : Bare {};
// Running browsers get their accessibility switched on.
struct SwitchBrowsersOn : Bare {};
// What the capture switched on is switched back, the desktop's setting included.
struct SwitchAccessibilityBack : Bare {};
// Window contents are kept off screen from a capture's start to its end, so that screenshots can
// leave our overlays out.
struct KeepWindowContents : Bare {};
struct ReleaseWindowContents : Bare {};
// The countdown opens over `region` and leaves the border request for `target`.
struct OpenCountdown {
  geometry::CaptureTarget target;
  geometry::CaptureRegion region;
  bool operator==(const OpenCountdown&) const = default;
};
// Clicks are held off for `milliseconds` from the moment this effect runs.
struct HoldOff {
  std::uint64_t milliseconds = 0;
  bool operator==(const HoldOff&) const = default;
};
// The tray and "app:state" show the state as it is when this effect runs.
struct PublishState : Bare {};
// "app:save-requested" with null.
struct EmitSaveRequested : Bare {};
// "app:error" with `message`.
struct EmitError {
  std::string message;
  bool operator==(const EmitError&) const = default;
};
// An upload result landed: the save flow wakes, and "app:uploads" tells the pages how many are left.
struct AnnounceUploadResult : Bare {};

}  // namespace effect

using Effect =
    std::variant<effect::ShowMainWindow, effect::HideMainShowBorder, effect::CloseOverlays,
                 effect::PrepareAccessibility, effect::SwitchBrowsersOn, effect::SwitchAccessibilityBack,
                 effect::KeepWindowContents, effect::ReleaseWindowContents, effect::OpenCountdown, effect::HoldOff,
                 effect::PublishState, effect::EmitSaveRequested, effect::EmitError, effect::AnnounceUploadResult>;

// The answer of a transition: whether it changed the state, and what must follow, in order.
struct Transition {
  bool changed = false;
  std::vector<Effect> effects;
};

}  // namespace tarnwick::session
