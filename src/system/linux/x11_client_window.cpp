#include "system/linux/x11_client_window.h"

#include <vector>

#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tarnwick::system::linux_impl {

namespace {

std::vector<Window> stacking_top_first(Display* display, Window root) {
  std::vector<Window> windows;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
  if (XGetWindowProperty(display, root, stacking, 0, 1 << 16, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success && data && format == 32) {
    XFreePtr<unsigned char> owned(data);
    const auto* list = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = count; i > 0; --i) windows.push_back(list[i - 1]);
    return windows;
  }
  if (data) XFree(data);
  // Without a window manager the root's children are the clients, bottom to top.
  Window root_return = 0, parent = 0;
  Window* children = nullptr;
  unsigned int child_count = 0;
  if (XQueryTree(display, root, &root_return, &parent, &children, &child_count) && children) {
    XFreePtr<Window> owned(children);
    for (unsigned int i = child_count; i > 0; --i) windows.push_back(children[i - 1]);
  }
  return windows;
}

std::optional<long> window_pid(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom wm_pid = XInternAtom(display, "_NET_WM_PID", False);
  if (XGetWindowProperty(display, window, wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) != Success || !data) {
    return std::nullopt;
  }
  XFreePtr<unsigned char> owned(data);
  if (format != 32 || count != 1) return std::nullopt;
  return static_cast<long>(*reinterpret_cast<const unsigned long*>(data));
}

}  // namespace

std::optional<PixelRect> client_window_of(_XDisplay* display, std::int32_t pid, int x, int y) {
  XErrorTrap trap(display);
  const Window root = DefaultRootWindow(display);
  for (Window window : stacking_top_first(display, root)) {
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
