#pragma once
// The process-wide slots through which the capture start, the countdown, the border and the capture
// worker coordinate the two overlays. Each slot has its own lock or is an atomic; a lock is held only
// to read or write the slot, never across window work. Any thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "geometry/capture_target.h"
#include "geometry/displays.h"

namespace tarnwick::overlay {

// An optional value behind its own mutex.
template <typename T>
class LockedSlot {
 public:
  LockedSlot() = default;
  LockedSlot(const LockedSlot&) = delete;
  LockedSlot& operator=(const LockedSlot&) = delete;

  std::optional<T> get() const {
    std::lock_guard guard(m_mutex);
    return m_value;
  }
  void set(T value) {
    std::lock_guard guard(m_mutex);
    m_value = std::move(value);
  }
  void clear() {
    std::lock_guard guard(m_mutex);
    m_value.reset();
  }
  // Empties the slot and answers what it held.
  std::optional<T> take() {
    std::lock_guard guard(m_mutex);
    return std::exchange(m_value, std::nullopt);
  }
  // Runs `change` on the held value under the lock; `change` must only read and write it.
  template <typename Change>
  decltype(auto) update(Change&& change) {
    std::lock_guard guard(m_mutex);
    return std::forward<Change>(change)(m_value);
  }

 private:
  mutable std::mutex m_mutex;
  std::optional<T> m_value;  // Guarded by m_mutex.
};

// The one-shot request for the border, left by the capture start and taken when its countdown ends.
struct PendingBorder {
  geometry::CaptureTarget target;
  geometry::CaptureRegion region;
  // The capture this request belongs to (see `PendingBorderSlot::latest_capture`).
  std::uint64_t capture = 0;
};

// The border request, and the stamp of the latest capture start that requests and countdown timers
// carry. A countdown or watchdog acts only while its capture is still the latest, so the timers of a
// discarded capture cannot end a newer capture's countdown early.
class PendingBorderSlot : public LockedSlot<PendingBorder> {
 public:
  // A capture starts: answers its stamp, which retires every earlier one.
  std::uint64_t stamp_new_capture() { return m_latest_capture.fetch_add(1) + 1; }
  std::uint64_t latest_capture() const { return m_latest_capture.load(); }

 private:
  std::atomic<std::uint64_t> m_latest_capture{0};
};

// Wall-clock milliseconds since the Unix epoch at which the running countdown ends.
LockedSlot<std::uint64_t>& countdown_deadline();
// The countdown page has asked for its countdown (cleared by each capture start).
std::atomic<bool>& countdown_started();
PendingBorderSlot& pending_border();
// Goes up with every border shown or removed, which retires the trackers of older borders.
std::atomic<std::uint64_t>& border_generation();
// The X id of the border window; 0 when there is none.
std::atomic<std::int64_t>& border_window_number();
// The latest countdown window, in one slot so that a reader sees its id and its close together. Its
// X id is kept after the window closes: the close reaches the X server a moment later, and a screenshot
// taken meanwhile must still leave it out. Where it was (global points) as it closed, and when on the
// overlays' clock, is kept until the next close: a compositing manager draws that place again a
// moment after the close, so a screenshot taken meanwhile would still show the countdown.
struct CountdownWindow {
  struct Closed {
    geometry::Rect frame;
    core::MonotonicInstant at;
  };
  std::int64_t window_number = 0;  // 0 before the first countdown
  std::optional<Closed> closed;    // none before the first close
};
class CountdownWindowSlot {
 public:
  CountdownWindowSlot() = default;
  CountdownWindowSlot(const CountdownWindowSlot&) = delete;
  CountdownWindowSlot& operator=(const CountdownWindowSlot&) = delete;

  CountdownWindow get() const;
  void opened(std::int64_t window_number);
  void closed(const geometry::Rect& frame, core::MonotonicInstant at);

 private:
  mutable std::mutex m_mutex;
  CountdownWindow m_window;  // Guarded by m_mutex.
};
CountdownWindowSlot& countdown_window();

// The X ids of our overlays, which every screenshot leaves out (ids of windows gone are harmless).
std::vector<std::uint64_t> overlay_window_numbers();
// How long after its close the countdown's place is painted over in screenshots: far longer than a
// compositing manager takes to draw it again.
inline constexpr std::chrono::seconds closed_countdown_linger{3};
// The places our overlays have just left, as of `now` on the overlays' clock: the latest countdown's,
// until it has been closed for `closed_countdown_linger`.
std::vector<geometry::Rect> vacated_overlay_places(core::MonotonicInstant now);

}  // namespace tarnwick::overlay
