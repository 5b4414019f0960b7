#include "system/linux/x11_client_window.h"

#include <vector>

#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tarnwick::system::linux_impl {

namespace {

// Front to back: the window manager's stacking list, else (no manager) the root's children.
std::vector<unsigned long> stacking_top_first(Display* display, Window root) {
  const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
  std::vector<unsigned long> windows = read_property_items(display, root, stacking, XA_WINDOW, 1 << 16);
  if (windows.empty()) windows = child_windows(display, root);
  return {windows.rbegin(), windows.rend()};
}

std::optional<long> window_pid(Display* display, Window window) {
  const Atom wm_pid = XInternAtom(display, "_NET_WM_PID", False);
  const std::vector<unsigned long> pid = read_property_items(display, window, wm_pid, XA_CARDINAL, 1);
  if (pid.empty()) return std::nullopt;
  return static_cast<long>(pid.front());
}

}  // namespace

std::optional<PixelRect> client_window_of(_XDisplay* display, std::int32_t pid, int x, int y) {
  XErrorTrap trap(display);
  const Window root = DefaultRootWindow(display);
  for (const Window window : stacking_top_first(display, root)) {
    if (window_pid(display, window) != pid) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) continue;
    int root_x = 0, root_y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &root_x, &root_y, &child)) continue;
    if (x >= root_x && y >= root_y && x < root_x + attributes.width && y < root_y + attributes.height)
      return PixelRect{root_x, root_y, static_cast<std::uint32_t>(attributes.width),
                       static_cast<std::uint32_t>(attributes.height)};
  }
  // A window gone during the walk shows as an error here; what was found before it stands.
  (void)trap.check("look for the client window under a point");
  return std::nullopt;
}

}  // namespace tarnwick::system::linux_impl
