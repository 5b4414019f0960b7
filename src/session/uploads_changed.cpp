#include "session/uploads_changed.h"

namespace tarnwick::session {

void UploadsChanged::raise() {
  {
    std::lock_guard lock(m_mutex);
    ++m_generation;
  }
  m_raised.notify_all();
}

std::uint64_t UploadsChanged::generation() const {
  std::lock_guard lock(m_mutex);
  return m_generation;
}

bool UploadsChanged::wait(core::Clock& clock, std::uint64_t seen, core::Duration timeout) {
  std::unique_lock lock(m_mutex);
  return clock.wait_for(lock, m_raised, timeout, [&] { return m_generation != seen; });
}

}  // namespace tarnwick::session
