#pragma once
// One X connection per calling thread, opened on first use and closed with the owner. Xlib connections
// must not be shared between threads that use them at the same time, yet the services are shared; this
// gives every thread its own. Thread-safe; a display that cannot be opened is an Unavailable error.

#include <mutex>
#include <thread>
#include <unordered_map>

#include "core/result.h"
#include "system/linux/x11_handles.h"

namespace tarnwick::system::linux_impl {

class ThreadConnections {
 public:
  ThreadConnections() = default;
  ThreadConnections(const ThreadConnections&) = delete;
  ThreadConnections& operator=(const ThreadConnections&) = delete;

  // The calling thread's connection; valid until this object is destroyed.
  core::Result<_XDisplay*> for_this_thread();

 private:
  std::mutex m_mutex;
  std::unordered_map<std::thread::id, DisplayPtr> m_connections;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::linux_impl
