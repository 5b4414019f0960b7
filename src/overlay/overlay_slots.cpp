#include "overlay/overlay_slots.h"

namespace tarnwick::overlay {

LockedSlot<std::uint64_t>& countdown_deadline() {
  static LockedSlot<std::uint64_t> slot;
  return slot;
}

std::atomic<bool>& countdown_started() {
  static std::atomic<bool> started{false};
  return started;
}

PendingBorderSlot& pending_border() {
  static PendingBorderSlot slot;
  return slot;
}

std::atomic<std::uint64_t>& border_generation() {
  static std::atomic<std::uint64_t> generation{0};
  return generation;
}

std::atomic<std::int64_t>& border_window_number() {
  static std::atomic<std::int64_t> number{0};
  return number;
}

CountdownWindow CountdownWindowSlot::get() const {
  std::lock_guard guard(m_mutex);
  return m_window;
}

void CountdownWindowSlot::opened(std::int64_t window_number) {
  std::lock_guard guard(m_mutex);
  m_window.window_number = window_number;
}

void CountdownWindowSlot::closed(const geometry::Rect& frame, core::MonotonicInstant at) {
  std::lock_guard guard(m_mutex);
  m_window.closed = CountdownWindow::Closed{frame, at};
}

CountdownWindowSlot& countdown_window() {
  static CountdownWindowSlot slot;
  return slot;
}

std::vector<std::uint64_t> overlay_window_numbers() {
  std::vector<std::uint64_t> numbers;
  for (const std::int64_t number : {border_window_number().load(), countdown_window().get().window_number})
    if (number > 0) numbers.push_back(static_cast<std::uint64_t>(number));
  return numbers;
}

std::vector<geometry::Rect> vacated_overlay_places(core::MonotonicInstant now) {
  const std::optional<CountdownWindow::Closed> closed = countdown_window().get().closed;
  if (!closed || now - closed->at >= closed_countdown_linger) return {};
  return {closed->frame};
}

}  // namespace tarnwick::overlay
