#pragma once
// The border around a running capture: shown once for the capture's pending request when its
// countdown ends, removed when the capture ends, and kept around a recorded window as that window
// moves. `show_border` waits for the main thread to build the window (it runs on the countdown's own
// threads); `hide_border` only queues the close. Window failures are dropped.

#include <cstdint>
#include <optional>

#include "framework/app_handle.h"
#include "overlay/overlays.h"
#include "system/geometry.h"

namespace tarnwick::overlay {

inline constexpr const char* border_label = "border";
inline constexpr const char* border_title = "Tarnwick Capture";

// Creates the border for the waiting request, if any.
void show_border(const Overlays& overlays);
// The same, but only for the request of capture `capture` (the countdown timers use this).
void show_border_of_capture(const Overlays& overlays, std::uint64_t capture);
// Removes the border and any waiting request; it needs nothing but the application's windows.
void hide_border(const framework::AppHandle& app);

// Thread body: every 350 ms, moves the border of generation `generation` to where window `window_id`
// is now; ends when that border is gone or replaced.
void track_border(const Overlays& overlays, std::uint64_t generation, system::Rect last, std::uint32_t window_id);

}  // namespace tarnwick::overlay
