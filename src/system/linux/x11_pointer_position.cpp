#include "system/linux/x11_pointer_position.h"

#include "system/linux/x11_monitors.h"

#include <X11/Xlib.h>

namespace tarnwick::system::linux_impl {

core::Result<Point> X11PointerPosition::query() {
  auto display = m_connections.for_this_thread();
  if (!display) return display.error();
  Window root_return = 0;
  Window child_return = 0;
  int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
  unsigned int buttons = 0;
  // False only when the pointer is on another screen of the server; the root coordinates then still
  // belong to that screen's root, which is not ours.
  const Bool same_screen = XQueryPointer(*display, DefaultRootWindow(*display), &root_return, &child_return, &root_x,
                                         &root_y, &window_x, &window_y, &buttons);
  if (!same_screen) return core::Error("the pointer is on another screen", core::ErrorCode::NotFound);
  return read_layout(*display).to_points(root_x, root_y);
}

}  // namespace tarnwick::system::linux_impl
