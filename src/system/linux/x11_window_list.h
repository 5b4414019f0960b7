#pragma once
// Top-level windows from the X stacking order: the window manager's client list when there is one,
// else the root's children; owners from _NET_WM_PID, else the X-Resource extension. Thread-safe: each
// calling thread uses its own connection. Windows that vanish during the walk are left out.

#include "system/linux/x11_thread_connections.h"
#include "system/window_list.h"

namespace tarnwick::system::linux_impl {

// A CARDINAL property that the program's own overlays carry: X has no flag for a window that screenshots
// leave out, so the windows that are left out say so themselves, and the list reports it.
inline constexpr const char* excluded_from_capture_property = "_TARNWICK_EXCLUDED_FROM_CAPTURE";

class X11WindowList final : public WindowList {
 public:
  core::Result<std::vector<WindowInfo>> list_windows() override;
  core::Result<std::vector<WindowInfo>> windows_at(Point point) override;
  core::Result<std::vector<WindowInfo>> list_windows(const std::vector<DisplayDescription>& displays) override;
  core::Result<std::vector<WindowInfo>> windows_at(Point point,
                                                   const std::vector<DisplayDescription>& displays) override;

 private:
  // Without `displays`, the walk reads the layout itself.
  core::Result<std::vector<WindowInfo>> walk(const Point* point, const std::vector<DisplayDescription>* displays);

  ThreadConnections m_connections;
};

}  // namespace tarnwick::system::linux_impl
