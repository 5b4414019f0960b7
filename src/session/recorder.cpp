#include "session/recorder.h"

#include <chrono>

namespace tarnwick::session {

Recorder::Recorder(core::Clock& clock) : m_clock(clock), m_state(RecorderState::cleared(clock.now())) {}

RecorderSnapshot Recorder::snapshot() const {
  std::lock_guard lock(m_mutex);
  return RecorderSnapshot{m_state.steps, m_state.target, m_state.steps.size(), m_state.pending_uploads,
                          m_state.phase};
}

void Recorder::hold_off(std::uint64_t milliseconds) {
  const core::MonotonicInstant now = m_clock.now();
  // Saturates instead of overflowing: an absurd hold-off means "until further notice".
  const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(core::MonotonicInstant::max() - now);
  const core::MonotonicInstant until =
      milliseconds >= static_cast<std::uint64_t>(room.count())
          ? core::MonotonicInstant::max()
          : now + std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds));
  std::lock_guard lock(m_mutex);
  if (until > m_state.hold_off_until) m_state.hold_off_until = until;
}

}  // namespace tarnwick::session
