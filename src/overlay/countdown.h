#pragma once
// The countdown before a capture records: its window over the captured area, the deadline the
// countdown page asks for, the timer that ends the countdown and opens the border, and the watchdog
// that does the same when the page never asks. Any thread; window work is queued for the main thread
// and nobody waits for it. Window failures are dropped, a thread that cannot start is skipped.

#include <chrono>
#include <cstdint>
#include <functional>

#include "geometry/capture_target.h"
#include "geometry/displays.h"
#include "overlay/overlays.h"

namespace tarnwick::overlay {

inline constexpr std::uint64_t countdown_seconds = 3;
// How much longer than the countdown the watchdog gives the page to ask for it.
inline constexpr std::chrono::milliseconds watchdog_grace{2500};

// A capture start's overlay work: closes a leftover countdown, resets the countdown's slots, leaves
// the border request for this capture and opens the countdown window over `region` with its watchdog.
void open_countdown(const Overlays& overlays, const geometry::CaptureTarget& target,
                    const geometry::CaptureRegion& region);

// The countdown page asks for its countdown of `secs` seconds. The first call of a countdown fixes the
// deadline and starts the timer; every call holds clicks off until the deadline through `hold_off`
// (milliseconds from now). Answers the deadline in wall-clock milliseconds since the Unix epoch.
std::uint64_t countdown_begin(const Overlays& overlays, std::uint64_t secs,
                              const std::function<void(std::uint64_t)>& hold_off);

// Forgets the deadline and closes the window "countdown" if there is one.
void hide_countdown(const Overlays& overlays);

// Thread bodies. `capture` is the stamp of the capture they serve: they do nothing once another
// capture has started.
void countdown_timer(const Overlays& overlays, std::uint64_t secs, std::uint64_t capture);
void countdown_watchdog(const Overlays& overlays, std::uint64_t secs, std::uint64_t capture);

}  // namespace tarnwick::overlay
