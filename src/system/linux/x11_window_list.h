#pragma once
// Top-level windows from the X stacking order: the window manager's client list when there is one,
// else the root's children; owners from _NET_WM_PID, else the X-Resource extension. Thread-safe: each
// calling thread uses its own connection. Windows that vanish during the walk are left out.

#include "system/linux/x11_thread_connections.h"
#include "system/window_list.h"

namespace tarnwick::system::linux_impl {

class X11WindowList final : public WindowList {
 public:
  core::Result<std::vector<WindowInfo>> list_windows() override;
  core::Result<std::vector<WindowInfo>> windows_at(Point point) override;

 private:
  core::Result<std::vector<WindowInfo>> walk(const Point* point);

  ThreadConnections m_connections;
};

}  // namespace tarnwick::system::linux_impl
