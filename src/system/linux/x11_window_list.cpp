#include "system/linux/x11_window_list.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/utf8.h"
#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"
#include "system/linux/x11_monitors.h"
#include "system/linux/x11_text.h"
#include "system/linux/x11_window_facts.h"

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
  Atom net_wm_name;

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
                           "_NET_WM_WINDOW_OPACITY",
                           "_NET_WM_NAME"};
    Atom values[std::size(names)] = {};
    XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, values);
    Atom* fields[] = {
        &client_list_stacking, &wm_pid,       &wm_state,          &net_wm_state,  &state_hidden, &state_above,
        &state_below,          &window_type,  &type_desktop,      &type_dock,     &type_menu,    &type_popup_menu,
        &type_dropdown_menu,   &type_tooltip, &type_notification, &frame_extents, &opacity,      &net_wm_name};
    for (std::size_t index = 0; index < std::size(fields); ++index) *fields[index] = values[index];
  }
};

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

// The properties the walk reads of every client, in this order.
enum Property : std::size_t {
  NetWmState,
  WindowType,
  FrameExtents,
  WmPid,
  WmClass,
  NetWmName,
  WmName,
  ExcludedFromCapture,
  Opacity,
  property_count
};

// The class part of WM_CLASS ("instance\0class\0"), as XGetClassHint reads it.
std::string class_of(const WindowProperty& property) {
  if (property.type != XA_STRING || property.format != 8) return {};
  const std::string_view bytes(property.bytes);
  const std::size_t instance_end = bytes.find('\0');
  if (instance_end == std::string_view::npos) return {};
  const std::string_view rest = bytes.substr(instance_end + 1);
  return core::utf8::from_latin1(rest.substr(0, rest.find('\0')));
}

// Every request of a step of the walk goes out before the first answer is read, so the walk costs a
// few round trips, not a few per window.
class Walker {
 public:
  Walker(Display* display, const Point* point, const ScreenLayout& layout)
      : m_display(display), m_atoms(display), m_point(point), m_layout(layout) {
    m_root = DefaultRootWindow(display);
    m_excluded_from_capture = XInternAtom(display, excluded_from_capture_property, False);
    m_utf8_string = XInternAtom(display, "UTF8_STRING", False);
    m_properties.resize(property_count);
    m_properties[NetWmState] = {static_cast<std::uint32_t>(m_atoms.net_wm_state), XA_ATOM};
    m_properties[WindowType] = {static_cast<std::uint32_t>(m_atoms.window_type), XA_ATOM};
    m_properties[FrameExtents] = {static_cast<std::uint32_t>(m_atoms.frame_extents), XA_CARDINAL};
    m_properties[WmPid] = {static_cast<std::uint32_t>(m_atoms.wm_pid), XA_CARDINAL};
    m_properties[WmClass] = {XA_WM_CLASS, XA_STRING, 8192};
    m_properties[NetWmName] = {static_cast<std::uint32_t>(m_atoms.net_wm_name),
                               static_cast<std::uint32_t>(m_utf8_string), 4096};
    m_properties[WmName] = {XA_WM_NAME, 0, 1000000};
    m_properties[ExcludedFromCapture] = {static_cast<std::uint32_t>(m_excluded_from_capture), XA_CARDINAL, 1};
    m_properties[Opacity] = {static_cast<std::uint32_t>(m_atoms.opacity), XA_CARDINAL};
  }

  std::vector<WindowInfo> run() {
    std::vector<WindowInfo> windows;
    for (const auto& [entry, facts] : stacking_front_to_back()) {
      if (auto info = describe(entry, facts)) windows.push_back(std::move(*info));
    }
    return windows;
  }

 private:
  // Front to back, each entry with its client's facts. With a window manager, its client list holds
  // the managed windows; override-redirect windows (menus, tooltips) are not managed and lie above
  // them, so they come first. The root's children and the managed clients are asked about at once.
  std::vector<std::pair<Stacked, WindowFacts>> stacking_front_to_back() {
    const std::vector<WindowFacts> root = query_window_facts(
        m_display, {static_cast<std::uint32_t>(m_root)},
        {{static_cast<std::uint32_t>(m_atoms.client_list_stacking), XA_WINDOW, 1 << 16}}, WithChildren::Yes);
    const std::vector<std::uint32_t>& children = root.front().children;
    const auto managed = root.front().properties.front().items(XA_WINDOW);
    std::vector<std::uint32_t> asked = children;
    for (const unsigned long client : managed) asked.push_back(static_cast<std::uint32_t>(client));
    std::vector<WindowFacts> facts = query_facts_under_point(asked);

    std::vector<std::pair<Stacked, WindowFacts>> order;
    for (std::size_t index = children.size(); index-- > 0;) {
      const WindowFacts& top = facts[index];
      if (top.known && top.viewable && top.override_redirect) order.push_back({{top.id, top.id, true}, top});
    }
    if (!managed.empty()) {
      for (std::size_t index = asked.size(); index-- > children.size();)
        order.push_back({{facts[index].id, facts[index].id, false}, std::move(facts[index])});
      return order;
    }
    std::vector<std::uint32_t> frames;
    std::vector<std::size_t> frame_facts;
    for (std::size_t index = children.size(); index-- > 0;) {
      if (facts[index].known && facts[index].viewable && !facts[index].override_redirect) {
        frames.push_back(facts[index].id);
        frame_facts.push_back(index);
      }
    }
    const std::vector<Window> clients = find_clients(frames);
    std::vector<std::uint32_t> framed;  // clients inside frames, whose facts are still to be asked
    for (std::size_t index = 0; index < frames.size(); ++index)
      if (clients[index] && clients[index] != frames[index])
        framed.push_back(static_cast<std::uint32_t>(clients[index]));
    std::vector<WindowFacts> framed_facts = query_facts_under_point(framed);
    std::size_t next_framed = 0;
    for (std::size_t index = 0; index < frames.size(); ++index) {
      const bool inside = clients[index] && clients[index] != frames[index];
      order.push_back({{frames[index], inside ? clients[index] : frames[index], false},
                       inside ? std::move(framed_facts[next_framed++]) : facts[frame_facts[index]]});
    }
    return order;
  }

  // The facts of `windows` with every property the walk reads. Looking for a point, only the windows
  // whose frame holds it are asked about the rest of their properties: one more round trip, but well
  // under half the requests on a busy desktop. The others keep their frame extents alone, enough to
  // pass them over.
  std::vector<WindowFacts> query_facts_under_point(const std::vector<std::uint32_t>& windows) {
    if (!m_point) return query_window_facts(m_display, windows, m_properties);
    std::vector<WindowFacts> facts = query_window_facts(m_display, windows, {m_properties[FrameExtents]});
    std::vector<std::uint32_t> under;
    std::vector<std::size_t> places;
    for (std::size_t index = 0; index < facts.size(); ++index) {
      WindowFacts& each = facts[index];
      const WindowProperty extents = std::move(each.properties.front());
      each.properties.assign(property_count, WindowProperty{});
      each.properties[FrameExtents] = extents;
      if (each.known && each.viewable && m_layout.to_points(outer_pixels(each)).contains(*m_point)) {
        under.push_back(each.id);
        places.push_back(index);
      }
    }
    std::vector<WindowFacts> complete = query_window_facts(m_display, under, m_properties);
    // A window gone in between is gone.
    for (std::size_t index = 0; index < places.size(); ++index) facts[places[index]] = std::move(complete[index]);
    return facts;
  }

  // For each frame that a window manager without EWMH lists made, its client: the first window, the
  // frame itself and then its descendants depth first (bottom to top), that carries WM_STATE, down to
  // three levels; 0 when none does. The levels are read one round trip each.
  std::vector<Window> find_clients(const std::vector<std::uint32_t>& frames) {
    struct Node {
      bool has_state = false;
      std::vector<std::uint32_t> children;
    };
    std::unordered_map<std::uint32_t, Node> nodes;
    std::vector<std::uint32_t> level = frames;
    const std::vector<PropertyQuery> state{{static_cast<std::uint32_t>(m_atoms.wm_state), 0, 0}};
    for (int depth = 0; depth <= max_frame_depth && !level.empty(); ++depth) {
      std::vector<std::uint32_t> next;
      for (const WindowFacts& facts : query_window_facts(
               m_display, level, state, depth < max_frame_depth ? WithChildren::Yes : WithChildren::No)) {
        Node& node = nodes[facts.id];
        node.has_state = facts.properties.front().type != 0;
        if (node.has_state) continue;  // its descendants are never looked at
        node.children = facts.children;
        next.insert(next.end(), facts.children.begin(), facts.children.end());
      }
      level = std::move(next);
    }
    const auto search = [&](const auto& self, std::uint32_t window, int depth) -> Window {
      const auto found = nodes.find(window);
      if (found == nodes.end()) return 0;
      if (found->second.has_state) return window;
      if (depth == 0) return 0;
      for (const std::uint32_t child : found->second.children) {
        if (const Window client = self(self, child, depth - 1)) return client;
      }
      return 0;
    };
    std::vector<Window> clients;
    for (const std::uint32_t frame : frames) clients.push_back(search(search, frame, max_frame_depth));
    return clients;
  }

  std::optional<std::string> title_of(const WindowFacts& facts) const {
    const WindowProperty& net_name = facts.properties[NetWmName];
    if (net_name.format == 8 && net_name.type == m_utf8_string) return core::utf8::decode_lossy(net_name.bytes);
    const WindowProperty& name = facts.properties[WmName];
    if (name.type == 0) return std::nullopt;
    return text_property_to_utf8(m_display, name.type, name.format, name.bytes);
  }

  std::optional<WindowInfo> describe(const Stacked& entry, const WindowFacts& facts) {
    if (!facts.known || !facts.viewable) return std::nullopt;
    const auto states = facts.properties[NetWmState].items(XA_ATOM);
    if (contains_any(states, {m_atoms.state_hidden})) return std::nullopt;
    const auto types = facts.properties[WindowType].items(XA_ATOM);
    if (contains_any(types, {m_atoms.type_desktop})) return std::nullopt;

    WindowInfo info;
    info.id = static_cast<std::uint32_t>(entry.client);
    info.bounds = m_layout.to_points(outer_pixels(facts));
    if (m_point && !info.bounds.contains(*m_point)) return std::nullopt;
    info.client_area = PixelRect{facts.root_x, facts.root_y, facts.width - 2 * facts.border_width,
                                 facts.height - 2 * facts.border_width};
    info.override_redirect = facts.override_redirect;

    const auto pids = facts.properties[WmPid].items(XA_CARDINAL);
    info.owner_pid = !pids.empty() && pids[0] > 0 ? static_cast<std::int32_t>(pids[0]) : 0;
    // Plain Xlib clients do not set _NET_WM_PID; the server knows the pid of every local client.
    if (info.owner_pid == 0) info.owner_pid = pid_from_x_resource(m_display, entry.client);
    info.app_class = class_of(facts.properties[WmClass]);
    info.owner_name = process_name(info.owner_pid);
    if (info.owner_name.empty()) info.owner_name = info.app_class;
    info.title = title_of(facts);
    info.own_window = info.owner_pid != 0 && info.owner_pid == static_cast<std::int32_t>(getpid());
    info.excluded_from_capture = !facts.properties[ExcludedFromCapture].items(XA_CARDINAL).empty();

    const auto opacity = facts.properties[Opacity].items(XA_CARDINAL);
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

  // A click on the title bar or border belongs to the window, so the frame the manager drew counts.
  static PixelRect outer_pixels(const WindowFacts& facts) {
    long left = 0, right = 0, top = 0, bottom = 0;
    const auto extents = facts.properties[FrameExtents].items(XA_CARDINAL);
    if (extents.size() == 4) {
      left = static_cast<long>(extents[0]);
      right = static_cast<long>(extents[1]);
      top = static_cast<long>(extents[2]);
      bottom = static_cast<long>(extents[3]);
    }
    // The window's own X border lies outside its origin and size, too (its facts' size includes it).
    const long border = facts.border_width;
    return PixelRect{static_cast<std::int32_t>(facts.root_x - border - left),
                     static_cast<std::int32_t>(facts.root_y - border - top),
                     static_cast<std::uint32_t>(facts.width + left + right),
                     static_cast<std::uint32_t>(facts.height + top + bottom)};
  }

  static constexpr int max_frame_depth = 3;

  Display* m_display;
  Atoms m_atoms;
  const Point* m_point;
  Window m_root = 0;
  ScreenLayout m_layout;
  Atom m_excluded_from_capture = 0;
  Atom m_utf8_string = 0;
  std::vector<PropertyQuery> m_properties;
};

}  // namespace

core::Result<std::vector<WindowInfo>> X11WindowList::list_windows() { return walk(nullptr, nullptr); }

core::Result<std::vector<WindowInfo>> X11WindowList::windows_at(Point point) { return walk(&point, nullptr); }

core::Result<std::vector<WindowInfo>> X11WindowList::list_windows(const std::vector<DisplayDescription>& displays) {
  return walk(nullptr, &displays);
}

core::Result<std::vector<WindowInfo>> X11WindowList::windows_at(Point point,
                                                                const std::vector<DisplayDescription>& displays) {
  return walk(&point, &displays);
}

core::Result<std::vector<WindowInfo>> X11WindowList::walk(const Point* point,
                                                          const std::vector<DisplayDescription>* displays) {
  auto display = m_connections.for_this_thread();
  if (!display) return display.error();
  // Turns root pixels into points.
  const ScreenLayout layout = displays ? layout_of(*displays) : read_layout(*display);
  // Windows may close while we read them. The requests sent through XCB answer their errors with the
  // replies; the few Xlib ones each wait for an answer, so their errors (only vanished windows, left out
  // as they are met) land in the trap without a round trip of its own.
  XErrorTrap trap(*display, XErrorTrap::SyncOnExit::No);
  Walker walker(*display, point, layout);
  return walker.run();
}

}  // namespace tarnwick::system::linux_impl
