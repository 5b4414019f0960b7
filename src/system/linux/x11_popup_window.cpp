#include "system/linux/x11_popup_window.h"

#include "system/linux/x11_error_trap.h"

#include <X11/Xlib.h>

namespace tarnwick::system::linux_impl {

bool popup_window_at(_XDisplay* display, int x, int y) {
  if (!display) return true;
  XErrorTrap trap(display);
  const Window root = DefaultRootWindow(display);
  int unused_x = 0, unused_y = 0;
  Window top = None;
  if (!XTranslateCoordinates(display, root, root, x, y, &unused_x, &unused_y, &top)) return true;
  if (top == None) return false;  // the bare root window
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, top, &attributes) || trap.failed()) return true;
  return attributes.override_redirect != False;
}

}  // namespace tarnwick::system::linux_impl
