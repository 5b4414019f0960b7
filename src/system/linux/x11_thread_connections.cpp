#include "system/linux/x11_thread_connections.h"

namespace tarnwick::system::linux_impl {

core::Result<_XDisplay*> ThreadConnections::for_this_thread() {
  const auto thread = std::this_thread::get_id();
  {
    std::lock_guard guard(m_mutex);
    auto found = m_connections.find(thread);
    if (found != m_connections.end()) return found->second.get();
  }
  // Opening is a round trip to the server; do it outside the lock.
  DisplayPtr display = open_display();
  if (!display) return core::Error("cannot open the X display", core::ErrorCode::Unavailable);
  std::lock_guard guard(m_mutex);
  auto& slot = m_connections[thread];
  slot = std::move(display);
  return slot.get();
}

}  // namespace tarnwick::system::linux_impl
