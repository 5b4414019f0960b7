#include "system/linux/x11_popup_window.h"

#include <cstdint>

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

std::optional<ShownWindow> shown_window(_XDisplay* display, std::uint64_t window) {
  if (!display || window == 0 || window > UINT32_MAX) return std::nullopt;
  XErrorTrap trap(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, static_cast<Window>(window), &attributes) || trap.failed()) return std::nullopt;
  int root_x = 0, root_y = 0;
  Window child = None;
  if (!XTranslateCoordinates(display, static_cast<Window>(window), attributes.root, 0, 0, &root_x, &root_y, &child) ||
      trap.failed())
    return std::nullopt;
  return ShownWindow{window,
                     PixelRect{root_x, root_y, static_cast<std::uint32_t>(attributes.width),
                               static_cast<std::uint32_t>(attributes.height)},
                     attributes.override_redirect != False};
}

}  // namespace tarnwick::system::linux_impl
