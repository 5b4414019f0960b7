#include "system/linux/x11_window_list.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"
#include "system/linux/x11_monitors.h"
#include "system/linux/x11_properties.h"
#include "system/linux/x11_text.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

namespace tarnwick::system::linux_impl {
namespace {

struct Atoms {
  Atom client_list_stacking;
  Atom wm_pid;
  Atom wm_state;
  Atom net_wm_state;
  Atom state_hidden;
  Atom state_above;
  Atom state_below;
  Atom window_type;
  Atom type_desktop;
  Atom type_dock;
  Atom type_menu;
  Atom type_popup_menu;
  Atom type_dropdown_menu;
  Atom type_tooltip;
  Atom type_notification;
  Atom frame_extents;
  Atom opacity;

  explicit Atoms(Display* display) {
    const char* names[] = {"_NET_CLIENT_LIST_STACKING",
                           "_NET_WM_PID",
                           "WM_STATE",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_BELOW",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_DESKTOP",
                           "_NET_WM_WINDOW_TYPE_DOCK",
                           "_NET_WM_WINDOW_TYPE_MENU",
                           "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                           "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                           "_NET_WM_WINDOW_TYPE_TOOLTIP",
                           "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                           "_NET_FRAME_EXTENTS",
                           "_NET_WM_WINDOW_OPACITY"};
    Atom values[std::size(names)] = {};
    XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, values);
    Atom* fields[] = {
        &client_list_stacking, &wm_pid,       &wm_state,          &net_wm_state,  &state_hidden, &state_above,
        &state_below,          &window_type,  &type_desktop,      &type_dock,     &type_menu,    &type_popup_menu,
        &type_dropdown_menu,   &type_tooltip, &type_notification, &frame_extents, &opacity};
    for (std::size_t index = 0; index < std::size(fields); ++index) *fields[index] = values[index];
  }
};

bool has_property(Display* display, Window window, Atom property) {
  Atom actual_type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &actual_type, &format, &count,
                         &remaining, &raw) != Success)
    return false;
  XFreePtr<unsigned char> data(raw);
  return actual_type != 0;
}

// The client inside a frame that a window manager without EWMH lists made: the descendant with WM_STATE.
Window find_client(Display* display, Window window, Atom wm_state, int depth) {
  if (has_property(display, window, wm_state)) return window;
  if (depth == 0) return 0;
  for (Window child : child_windows(display, window)) {
    if (Window client = find_client(display, child, wm_state, depth - 1)) return client;
  }
  return 0;
}

std::int32_t pid_from_x_resource(Display* display, Window window) {
  int event_base = 0;
  int error_base = 0;
  if (!XResQueryExtension(display, &event_base, &error_base)) return 0;
  XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  if (XResQueryClientIds(display, 1, &spec, &count, &values) != Success) return 0;
  std::int32_t pid = 0;
  for (long index = 0; index < count && pid <= 0; ++index)
    pid = static_cast<std::int32_t>(XResGetClientPid(&values[index]));
  XResClientIdsDestroy(count, values);
  return pid > 0 ? pid : 0;
}

std::string process_name(std::int32_t pid) {
  if (pid <= 0) return {};
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return core::utf8::decode_lossy(name);  // a process names itself with any bytes it likes
}

bool contains_any(const std::vector<unsigned long>& items, std::initializer_list<Atom> wanted) {
  return std::any_of(items.begin(), items.end(),
                     [&](unsigned long item) { return std::find(wanted.begin(), wanted.end(), item) != wanted.end(); });
}

// One stacking entry: the window whose geometry counts (the frame, or the client without a manager) and
// the client that carries the properties.
struct Stacked {
  Window outer = 0;
  Window client = 0;
  bool override_redirect = false;
};

class Walker {
 public:
  Walker(Display* display, const Point* point) : m_display(display), m_atoms(display), m_point(point) {
    m_root = DefaultRootWindow(display);
    m_layout = read_layout(display);
    m_excluded_from_capture = XInternAtom(display, excluded_from_capture_property, False);
  }

  std::vector<WindowInfo> run() {
    std::vector<WindowInfo> windows;
    for (const Stacked& entry : stacking_front_to_back()) {
      if (auto info = describe(entry)) windows.push_back(std::move(*info));
    }
    return windows;
  }

 private:
  // Front to back. With a window manager, its client list holds the managed windows; override-redirect
  // windows (menus, tooltips) are not managed and lie above them, so they come first.
  std::vector<Stacked> stacking_front_to_back() {
    std::vector<Stacked> order;
    const auto children = child_windows(m_display, m_root);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(m_display, *child, &attributes) || attributes.map_state != IsViewable) continue;
      if (attributes.override_redirect) order.push_back({*child, *child, true});
    }
    const auto managed = read_property_items(m_display, m_root, m_atoms.client_list_stacking, XA_WINDOW, 1 << 16);
    if (!managed.empty()) {
      for (auto client = managed.rbegin(); client != managed.rend(); ++client)
        order.push_back({static_cast<Window>(*client), static_cast<Window>(*client), false});
      return order;
    }
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(m_display, *child, &attributes) || attributes.map_state != IsViewable ||
          attributes.override_redirect)
        continue;
      const Window client = find_client(m_display, *child, m_atoms.wm_state, 3);
      order.push_back({*child, client ? client : *child, false});
    }
    return order;
  }

  std::optional<WindowInfo> describe(const Stacked& entry) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, entry.client, &attributes) || attributes.map_state != IsViewable)
      return std::nullopt;
    const auto states = read_property_items(m_display, entry.client, m_atoms.net_wm_state, XA_ATOM);
    if (contains_any(states, {m_atoms.state_hidden})) return std::nullopt;
    const auto types = read_property_items(m_display, entry.client, m_atoms.window_type, XA_ATOM);
    if (contains_any(types, {m_atoms.type_desktop})) return std::nullopt;

    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(m_display, entry.client, m_root, 0, 0, &root_x, &root_y, &child)) return std::nullopt;
    // A click on the title bar or border belongs to the window, so the frame the manager drew counts.
    long left = 0, right = 0, top = 0, bottom = 0;
    const auto extents = read_property_items(m_display, entry.client, m_atoms.frame_extents, XA_CARDINAL);
    if (extents.size() == 4) {
      left = static_cast<long>(extents[0]);
      right = static_cast<long>(extents[1]);
      top = static_cast<long>(extents[2]);
      bottom = static_cast<long>(extents[3]);
    }
    // The window's own X border lies outside its origin and size, too.
    const long border = attributes.border_width;
    const PixelRect pixels{static_cast<std::int32_t>(root_x - border - left),
                           static_cast<std::int32_t>(root_y - border - top),
                           static_cast<std::uint32_t>(attributes.width + 2 * border + left + right),
                           static_cast<std::uint32_t>(attributes.height + 2 * border + top + bottom)};
    WindowInfo info;
    info.id = static_cast<std::uint32_t>(entry.client);
    info.bounds = m_layout.to_points(pixels);
    if (m_point && !info.bounds.contains(*m_point)) return std::nullopt;

    const auto pids = read_property_items(m_display, entry.client, m_atoms.wm_pid, XA_CARDINAL);
    info.owner_pid = !pids.empty() && pids[0] > 0 ? static_cast<std::int32_t>(pids[0]) : 0;
    // Plain Xlib clients do not set _NET_WM_PID; the server knows the pid of every local client.
    if (info.owner_pid == 0) info.owner_pid = pid_from_x_resource(m_display, entry.client);
    info.app_class = read_window_class(m_display, entry.client);
    info.owner_name = process_name(info.owner_pid);
    if (info.owner_name.empty()) info.owner_name = info.app_class;
    info.title = read_window_title(m_display, entry.client);
    info.own_window = info.owner_pid != 0 && info.owner_pid == static_cast<std::int32_t>(getpid());
    info.excluded_from_capture =
        !read_property_items(m_display, entry.client, m_excluded_from_capture, XA_CARDINAL, 1).empty();

    const auto opacity = read_property_items(m_display, entry.client, m_atoms.opacity, XA_CARDINAL);
    if (!opacity.empty()) info.alpha = static_cast<double>(opacity[0] & 0xffffffffu) / 4294967295.0;

    if (entry.override_redirect ||
        contains_any(types, {m_atoms.type_menu, m_atoms.type_popup_menu, m_atoms.type_dropdown_menu,
                             m_atoms.type_tooltip, m_atoms.type_notification}))
      info.layer = window_layer::popup;
    else if (contains_any(types, {m_atoms.type_dock}))
      info.layer = window_layer::dock;
    else if (contains_any(states, {m_atoms.state_above}))
      info.layer = window_layer::above;
    else if (contains_any(states, {m_atoms.state_below}))
      info.layer = window_layer::below;
    return info;
  }

  Display* m_display;
  Atoms m_atoms;
  const Point* m_point;
  Window m_root = 0;
  ScreenLayout m_layout;
  Atom m_excluded_from_capture = 0;
};

}  // namespace

core::Result<std::vector<WindowInfo>> X11WindowList::list_windows() { return walk(nullptr); }

core::Result<std::vector<WindowInfo>> X11WindowList::windows_at(Point point) { return walk(&point); }

core::Result<std::vector<WindowInfo>> X11WindowList::walk(const Point* point) {
  auto display = m_connections.for_this_thread();
  if (!display) return display.error();
  // Windows may close while we read them; their BadWindow errors are expected and land in the trap.
  XErrorTrap trap(*display);
  Walker walker(*display, point);
  auto windows = walker.run();
  (void)trap.check("reading the window list");  // errors here only mean vanished windows, left out above
  return windows;
}

}  // namespace tarnwick::system::linux_impl
