#pragma once
// The pointer's position from XQueryPointer on the root window of the default screen, in global points.
// Thread-safe: each calling thread uses its own connection.

#include "system/linux/x11_thread_connections.h"
#include "system/pointer_position.h"

namespace tarnwick::system::linux_impl {

class X11PointerPosition final : public PointerPosition {
 public:
  core::Result<Point> query() override;

 private:
  ThreadConnections m_connections;
};

}  // namespace tarnwick::system::linux_impl
