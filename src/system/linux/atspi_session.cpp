#include "system/linux/atspi_session.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "system/linux/atspi_pending_call.h"
#include "system/linux/atspi_roles.h"
#include "system/linux/glib_handles.h"
#include "system/linux/x11_client_window.h"
#include "system/linux/x11_monitors.h"
#include "system/linux/x11_popup_window.h"
#include "system/screen_layout.h"

namespace tarnwick::system::linux_impl {

namespace {

constexpr int timeout_ms = 600;
// A call that took this long ran into the timeout: the application is not answering. A slow answer
// below it is still an answer (a busy application), so only the whole timeout counts; the margin
// absorbs the clocks' granularity.
constexpr auto stall_threshold = std::chrono::milliseconds(timeout_ms - 5);
// Descending from a window to the deepest element under a point stops here (a cycle guard).
constexpr int max_hit_depth = 64;
// Text values are read up to this many characters: enough for any label, which is cut at 60.
constexpr int max_text_value = 4096;
// No look-up reads more children of one element than this ("AXChildren", the window scans).
constexpr int max_children = 1000;
// A control's caption is among its first few children.
constexpr int max_caption_children = 4;
// A window's menu bar lies this close to the top of its tree (Qt: a child of the window; GTK: below a box).
constexpr int menu_bar_depth = 3;
// Submenus open below menus no deeper than this (a cycle guard).
constexpr int max_menu_depth = 8;

// An AT-SPI object as the element description sees it.
struct AtspiHandle final : AccessibleHandle {
  explicit AtspiHandle(GObjectPtr<AtspiAccessible> accessible) : object(std::move(accessible)) {}
  GObjectPtr<AtspiAccessible> object;
};

AtspiAccessible* raw(const Element& element) {
  return element ? static_cast<const AtspiHandle&>(*element).object.get() : nullptr;
}

Element wrap(GObjectPtr<AtspiAccessible> accessible) {
  if (!accessible) return nullptr;
  return std::make_shared<AtspiHandle>(std::move(accessible));
}

bool contains(const AtspiRect& rect, int x, int y) {
  return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

class AtspiSession final : public AccessibilitySession {
 public:
  AtspiSession(_XDisplay* display, KnownApplications& known)
      : m_display(display), m_known(known), m_layout(display ? read_layout(display) : ScreenLayout{}) {}

  // The application found for the process before, else a walk over the desktop's applications. Whether
  // the one found before still belongs to the process is asked only when a look-up in it finds nothing:
  // a control that goes away on release must be looked up before the bus daemon is asked anything.
  Element application(std::int32_t pid) override {
    if (auto known = m_known.by_process.find(pid); known != m_known.by_process.end()) {
      m_unconfirmed[raw(known->second)] = pid;
      return known->second;
    }
    return find_application(pid);
  }

  Element find_application(std::int32_t pid) {
    GObjectPtr<AtspiAccessible> desktop = adopt_gobject(atspi_get_desktop(0));
    if (!desktop) return nullptr;
    const int count = guarded(
        desktop.get(), [&](GError** e) { return atspi_accessible_get_child_count(desktop.get(), e); }, -1);
    for (int i = 0; i < count; ++i) {
      GObjectPtr<AtspiAccessible> app = child_at(desktop.get(), i);
      if (!app) continue;
      if (process_id_of(app.get()) == pid) {
        Element found = wrap(std::move(app));
        m_known.by_process[pid] = found;
        return found;
      }
    }
    return nullptr;
  }

  void learn_applications() {
    GObjectPtr<AtspiAccessible> desktop = adopt_gobject(atspi_get_desktop(0));
    if (!desktop) return;
    const int count = guarded(
        desktop.get(), [&](GError** e) { return atspi_accessible_get_child_count(desktop.get(), e); }, -1);
    for (int i = 0; i < count && i < max_children; ++i) {
      GObjectPtr<AtspiAccessible> app = child_at(desktop.get(), i);
      if (!app) continue;
      const std::int32_t pid = process_id_of(app.get());
      if (pid <= 0 || m_known.by_process.contains(pid)) continue;
      (void)is_gtk4(app.get());  // the first look-up in it need not ask
      m_known.by_process[pid] = wrap(std::move(app));
    }
  }

  Element element_at_position(const Element& application, double x, double y, const ShownWindow& window) override {
    if (Element found = element_in(application, x, y, window)) return found;
    // Nothing there: the application found before may have left the bus since, its process answering
    // through another connection now.
    const auto unconfirmed = m_unconfirmed.find(raw(application));
    if (unconfirmed == m_unconfirmed.end()) return nullptr;
    const std::int32_t pid = unconfirmed->second;
    m_unconfirmed.erase(unconfirmed);
    AtspiAccessible* app = raw(application);
    const auto owner = static_cast<std::int32_t>(guarded(
        app, [&](GError** e) { return atspi_accessible_get_process_id(app, e); }, 0u));
    if (owner == pid) return nullptr;
    m_known.by_process.erase(pid);
    const Element current = find_application(pid);
    return current ? element_in(current, x, y, window) : nullptr;
  }

  Element element_in(const Element& application, double x, double y, const ShownWindow& window) {
    AtspiAccessible* app = raw(application);
    if (!app) return nullptr;
    const int px = static_cast<int>(std::floor(m_layout.origin_x + x * m_layout.scale));
    const int py = static_cast<int>(std::floor(m_layout.origin_y + y * m_layout.scale));
    if (is_gtk4(app)) {
      GObjectPtr<AtspiAccessible> found = gtk4_window_at(app, px, py);
      return found ? wrap(deepest_at(std::move(found), px, py)) : nullptr;
    }
    // The walk that found the window read where it shows; only a window it did not read is asked about.
    const std::optional<ShownWindow> shown = window.area ? window : shown_window(m_display, window.id);
    const PixelRect* shown_area = shown ? &*shown->area : nullptr;
    // An open menu is a window of its own on screen, but in the tree it hangs below the item that
    // opened it, outside every window's extents: where a popup shows, its items are looked for first.
    if (shown ? shown->override_redirect : popup_window_at(m_display, px, py)) {
      if (GObjectPtr<AtspiAccessible> item = open_menu_item_at(app, px, py, shown_area))
        return wrap(deepest_at(std::move(item), px, py));
    }
    ShowingWindow found = window_at(app, px, py, shown_area);
    if (!found.window) return nullptr;
    return wrap(found.hit ? deepest_at(std::move(found.window), std::move(*found.hit), px, py)
                          : deepest_at(std::move(found.window), px, py));
  }

  AxValue attribute(const Element& element, std::string_view name) override {
    AtspiAccessible* object = raw(element);
    if (!object || stalled(object)) return {};
    if (name == ax::role) return std::string(ax_role_for(role_of(object)));
    if (name == ax::title) return title_of(object);
    if (name == ax::description) return string_of(object, atspi_accessible_get_description);
    if (name == ax::role_description) return string_of(object, atspi_accessible_get_localized_role_name);
    if (name == ax::value) return value_of(object);
    if (name == ax::children) return children_of(object);
    if (name == ax::parent) return parent_of(object);
    if (name == ax::frame) return frame_of(object);
    if (name == ax::url) return url_of(object);
    return {};
  }

  std::size_t child_count(const Element& element) override {
    AtspiAccessible* object = raw(element);
    if (!object) return 0;
    const int count = guarded(
        object, [&](GError** e) { return atspi_accessible_get_child_count(object, e); }, 0);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
  }

  Element child_at(const Element& element, std::size_t index) override {
    AtspiAccessible* object = raw(element);
    if (!object || index > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    return wrap(child_at(object, static_cast<int>(index)));
  }

  std::string toolkit_name(const Element& application) override {
    AtspiAccessible* app = raw(application);
    if (!app) return {};
    AxValue name = string_of(app, atspi_accessible_get_toolkit_name);
    auto* text = std::get_if<std::string>(&name);
    return text ? *text : std::string();
  }

 private:
  // The bus daemon tells an application's process; a connection's unique name is never given to
  // another, so its answer is kept for the helper's life.
  std::int32_t process_id_of(AtspiAccessible* app) {
    const AtspiApplication* owner = ATSPI_OBJECT(app)->app;
    const std::string bus_name = owner && owner->bus_name ? owner->bus_name : "";
    if (auto known = m_known.process_ids.find(bus_name); !bus_name.empty() && known != m_known.process_ids.end())
      return known->second;
    const auto pid = static_cast<std::int32_t>(guarded(
        app, [&](GError** e) { return atspi_accessible_get_process_id(app, e); }, 0u));
    if (pid > 0 && !bus_name.empty()) m_known.process_ids.emplace(bus_name, pid);
    return pid;
  }

  // An application that timed out once in this session is not asked again: each further call would
  // cost the whole timeout too.
  bool stalled(AtspiAccessible* object) const { return m_stalled.count(ATSPI_OBJECT(object)->app) != 0; }

  // Runs one libatspi call; a failure gives `fallback`. A call that took the whole timeout marks the
  // object's application as stalled, whatever it answered: libatspi turns some timeouts into empty
  // answers without an error.
  template <typename Call, typename T>
  T guarded(AtspiAccessible* object, Call call, T fallback) {
    if (object && stalled(object)) return fallback;
    GError* raw_error = nullptr;
    const auto started = std::chrono::steady_clock::now();
    T result = call(&raw_error);
    GErrorPtr error(raw_error);
    if (object && std::chrono::steady_clock::now() - started >= stall_threshold)
      m_stalled.insert(ATSPI_OBJECT(object)->app);
    return error ? fallback : result;
  }

  // Waits for an answer asked ahead, as `guarded` runs a call: one that timed out marks the object's
  // application as stalled, and the answers of an application that stalled are not waited for.
  DBusMessagePtr answer_of(AtspiAccessible* object, AtspiPendingCall& call) {
    if (stalled(object)) {
      call.cancel();
      return nullptr;
    }
    AtspiPendingCall::Answer answer = call.wait();
    if (answer.timed_out) m_stalled.insert(ATSPI_OBJECT(object)->app);
    return std::move(answer.reply);
  }

  GObjectPtr<AtspiAccessible> child_at(AtspiAccessible* parent, int index) {
    return adopt_gobject(guarded(
        parent, [&](GError** e) { return atspi_accessible_get_child_at_index(parent, index, e); },
        static_cast<AtspiAccessible*>(nullptr)));
  }

  // The descent and the description rules ask an element's role several times in one look-up; a
  // failed question is asked again.
  AtspiRole role_of(AtspiAccessible* object) {
    if (auto known = m_roles.find(object); known != m_roles.end()) return known->second.value;
    const AtspiRole role = guarded(
        object, [&](GError** e) { return atspi_accessible_get_role(object, e); }, ATSPI_ROLE_INVALID);
    if (role != ATSPI_ROLE_INVALID) m_roles.emplace(object, Known<AtspiRole>{retain_gobject(object), role});
    return role;
  }

  // A property of the element's Accessible interface, asked ahead; nothing is asked of an application
  // that stalled.
  AtspiPendingCall ask_property(AtspiAccessible* object, const char* name) {
    if (stalled(object)) return {};
    return AtspiPendingCall::accessible_property(object, name, timeout_ms);
  }

  // `role_of`, asked ahead (nothing is asked when the role is known) and kept by `take_role`.
  AtspiPendingCall ask_role(AtspiAccessible* object) {
    if (m_roles.contains(object) || stalled(object)) return {};
    return AtspiPendingCall::role(object, timeout_ms);
  }

  void take_role(AtspiAccessible* object, AtspiPendingCall& call) {
    if (!call.asked()) return;
    DBusMessagePtr reply = answer_of(object, call);
    const std::optional<AtspiRole> role = role_in(reply.get());
    if (role && *role != ATSPI_ROLE_INVALID) m_roles.emplace(object, Known<AtspiRole>{retain_gobject(object), *role});
  }

  // Extents in root pixels, also for applications that only know window-relative positions.
  std::optional<AtspiRect> extents_of(AtspiAccessible* object) {
    const auto origin = m_window_origins.find(ATSPI_OBJECT(object)->app);
    std::optional<AtspiRect> rect =
        raw_extents(object, origin == m_window_origins.end() ? ATSPI_COORD_TYPE_SCREEN : ATSPI_COORD_TYPE_WINDOW);
    if (rect && origin != m_window_origins.end()) {
      rect->x += origin->second.first;
      rect->y += origin->second.second;
    }
    return rect;
  }

  // `extents_of`, asked ahead and answered by `extents_answer`.
  AtspiPendingCall ask_extents(AtspiAccessible* object) {
    const bool relative = m_window_origins.contains(ATSPI_OBJECT(object)->app);
    return ask_raw_extents(object, relative ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN);
  }

  std::optional<AtspiRect> extents_answer(AtspiAccessible* object, AtspiPendingCall& call) {
    std::optional<AtspiRect> rect = raw_extents_answer(object, call);
    const auto origin = m_window_origins.find(ATSPI_OBJECT(object)->app);
    if (rect && origin != m_window_origins.end()) {
      rect->x += origin->second.first;
      rect->y += origin->second.second;
    }
    return rect;
  }

  AtspiPendingCall ask_raw_extents(AtspiAccessible* object, AtspiCoordType type) {
    if (stalled(object)) return {};
    GObjectPtr<AtspiComponent> component = adopt_gobject(atspi_accessible_get_component_iface(object));
    if (!component) return {};
    return AtspiPendingCall::extents(object, type, timeout_ms);
  }

  std::optional<AtspiRect> raw_extents_answer(AtspiAccessible* object, AtspiPendingCall& call) {
    DBusMessagePtr reply = answer_of(object, call);
    return extents_in(reply.get());
  }

  std::optional<AtspiRect> raw_extents(AtspiAccessible* object, AtspiCoordType type) {
    GObjectPtr<AtspiComponent> component = adopt_gobject(atspi_accessible_get_component_iface(object));
    if (!component) return std::nullopt;
    AtspiRect* rect = guarded(
        object, [&](GError** e) { return atspi_component_get_extents(component.get(), type, e); },
        static_cast<AtspiRect*>(nullptr));
    if (!rect) return std::nullopt;
    AtspiRect copy = *rect;
    g_free(rect);
    return copy;
  }

  GObjectPtr<AtspiAccessible> hit_test(AtspiAccessible* object, int x, int y) {
    GObjectPtr<AtspiComponent> component = adopt_gobject(atspi_accessible_get_component_iface(object));
    if (!component) return nullptr;
    AtspiCoordType type = ATSPI_COORD_TYPE_SCREEN;
    if (auto origin = m_window_origins.find(ATSPI_OBJECT(object)->app); origin != m_window_origins.end()) {
      type = ATSPI_COORD_TYPE_WINDOW;
      x -= origin->second.first;
      y -= origin->second.second;
    }
    return adopt_gobject(guarded(
        object, [&](GError** e) { return atspi_component_get_accessible_at_point(component.get(), x, y, type, e); },
        static_cast<AtspiAccessible*>(nullptr)));
  }

  // An application's toolkit is that of its connection for good, so the answer is kept by bus name.
  bool is_gtk4(AtspiAccessible* app) {
    const AtspiApplication* owner = ATSPI_OBJECT(app)->app;
    const std::string bus_name = owner && owner->bus_name ? owner->bus_name : "";
    if (auto known = m_known.gtk4.find(bus_name); !bus_name.empty() && known != m_known.gtk4.end())
      return known->second;
    const bool gtk4 = asks_as_gtk4(app);
    if (!bus_name.empty() && !stalled(app)) m_known.gtk4.emplace(bus_name, gtk4);
    return gtk4;
  }

  bool asks_as_gtk4(AtspiAccessible* app) {
    if (toolkit_name(wrap(retain_gobject(app))) != "GTK") return false;
    GCharPtr version(guarded(
        app, [&](GError** e) { return atspi_accessible_get_toolkit_version(app, e); }, static_cast<gchar*>(nullptr)));
    return version && version.get()[0] == '4' && version.get()[1] == '.';
  }

  // GTK 4 reports positions relative to its own window whatever is asked, and AT-SPI cannot say where
  // that window is: the X window of the process under the point tells. The window's frame is the one
  // whose size fits the X window best; the rest of the X window is the client-side decoration margin,
  // taken as equal on both sides. Remove when GTK 4's accessibility answers screen coordinates.
  GObjectPtr<AtspiAccessible> gtk4_window_at(AtspiAccessible* app, int x, int y) {
    _XDisplay* display = m_display;
    const std::int32_t pid = process_id_of(app);
    const std::optional<PixelRect> client = display && pid > 0 ? client_window_of(display, pid, x, y) : std::nullopt;
    if (!client) return nullptr;
    GObjectPtr<AtspiAccessible> best;
    AtspiRect best_rect{};
    long best_misfit = 0;
    for (ShowingWindow& shown : showing_windows_of(app, WindowExtents::WindowRelative)) {
      const std::optional<AtspiRect>& rect = shown.extents;
      if (!rect || rect->width > static_cast<int>(client->w) || rect->height > static_cast<int>(client->h)) continue;
      const long misfit = (static_cast<long>(client->w) - rect->width) + (static_cast<long>(client->h) - rect->height);
      if (!best || misfit < best_misfit) {
        best = std::move(shown.window);
        best_rect = *rect;
        best_misfit = misfit;
      }
    }
    if (!best) return nullptr;
    m_window_origins[ATSPI_OBJECT(app)->app] = {
        client->x + (static_cast<int>(client->w) - best_rect.width) / 2 - best_rect.x,
        client->y + (static_cast<int>(client->h) - best_rect.height) / 2 - best_rect.y};
    return best;
  }

  enum class WindowExtents { OnScreen, WindowRelative };
  struct ShowingWindow {
    GObjectPtr<AtspiAccessible> window;
    std::optional<AtspiRect> extents;                // as `extents_of` reads them, or relative to the window itself
    std::optional<GObjectPtr<AtspiAccessible>> hit;  // the hit test at `hit_point`, when asked
  };

  // The application's showing windows with their extents. Their states and extents are asked all at
  // once, each window's as soon as it is known, and the application's first window together with their
  // count: the walk waits for a few round trips, not for three per window. An application with a single
  // window is most often asked about it: its hit test at `hit_point` goes out while its state and
  // extents are on their way.
  std::vector<ShowingWindow> showing_windows_of(AtspiAccessible* app, WindowExtents extents,
                                                std::optional<std::pair<int, int>> hit_point = std::nullopt) {
    AtspiPendingCall count_call = ask_property(app, "ChildCount");
    GObjectPtr<AtspiAccessible> first = child_at(app, 0);
    const DBusMessagePtr count_reply = answer_of(app, count_call);
    const int count = std::min(int_property_in(count_reply.get()).value_or(0), max_children);
    struct Asked {
      GObjectPtr<AtspiAccessible> window;
      AtspiPendingCall states;
      AtspiPendingCall extents;
      std::optional<GObjectPtr<AtspiAccessible>> hit;
    };
    std::vector<Asked> asked;
    for (int i = 0; i < count; ++i) {
      GObjectPtr<AtspiAccessible> window = i == 0 ? std::move(first) : child_at(app, i);
      if (!window || stalled(window.get())) continue;
      AtspiPendingCall states = AtspiPendingCall::state_set(window.get(), timeout_ms);
      AtspiPendingCall rect = extents == WindowExtents::OnScreen
                                  ? ask_extents(window.get())
                                  : ask_raw_extents(window.get(), ATSPI_COORD_TYPE_WINDOW);
      asked.push_back({std::move(window), std::move(states), std::move(rect), std::nullopt});
    }
    if (hit_point && count == 1 && asked.size() == 1)
      asked.front().hit = hit_test(asked.front().window.get(), hit_point->first, hit_point->second);
    std::vector<ShowingWindow> shown;
    for (Asked& each : asked) {
      AtspiAccessible* window = each.window.get();
      // A state set that did not come reads as no states.
      const DBusMessagePtr states = answer_of(window, each.states);
      const std::uint64_t bits = states_in(states.get()).value_or(0);
      if (!(bits & (std::uint64_t{1} << ATSPI_STATE_SHOWING)) || !(bits & (std::uint64_t{1} << ATSPI_STATE_VISIBLE)))
        continue;
      std::optional<AtspiRect> rect = extents == WindowExtents::OnScreen ? extents_answer(window, each.extents)
                                                                         : raw_extents_answer(window, each.extents);
      shown.push_back({std::move(each.window), rect, std::move(each.hit)});
    }
    return shown;
  }

  // The state set comes without an error: a timeout reads as no states, and marks the application.
  bool is_on_screen(AtspiAccessible* object) {
    GObjectPtr<AtspiStateSet> states = adopt_gobject(guarded(
        object, [&](GError**) { return atspi_accessible_get_state_set(object); },
        static_cast<AtspiStateSet*>(nullptr)));
    return states && atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING) &&
           atspi_state_set_contains(states.get(), ATSPI_STATE_VISIBLE);
  }

  // The application's window under the point, of the showing windows that hold it: the one that fits
  // the window shown there (`shown`, when known) best. AT-SPI knows no stacking order between them, so
  // without it the smallest wins (dialogs lie over their parents). It comes with its hit test at the
  // point when that was asked ahead.
  ShowingWindow window_at(AtspiAccessible* app, int x, int y, const PixelRect* shown) {
    ShowingWindow best;
    double best_score = 0;
    for (ShowingWindow& window : showing_windows_of(app, WindowExtents::OnScreen, std::pair{x, y})) {
      const std::optional<AtspiRect>& rect = window.extents;
      if (!rect || !contains(*rect, x, y)) continue;
      const double score = shown ? misfit(*rect, *shown) : static_cast<double>(rect->width) * rect->height;
      if (!best.window || score < best_score) {
        best = std::move(window);
        best_score = score;
      }
    }
    return best;
  }

  // How far an element's extents are from a window's area: 0 when they are the same rectangle.
  static double misfit(const AtspiRect& rect, const PixelRect& area) {
    return std::abs(static_cast<double>(rect.x) - area.x) + std::abs(static_cast<double>(rect.y) - area.y) +
           std::abs(static_cast<double>(rect.width) - area.w) + std::abs(static_cast<double>(rect.height) - area.h);
  }

  static bool lies_within(const AtspiRect& rect, const PixelRect* area) {
    if (!area) return true;
    return rect.x >= area->x && rect.y >= area->y &&
           static_cast<std::int64_t>(rect.x) + rect.width <= std::int64_t{area->x} + area->w &&
           static_cast<std::int64_t>(rect.y) + rect.height <= std::int64_t{area->y} + area->h;
  }

  // GTK 3 and Qt 5 list a popped-up menu under the item that opened it, not among the application's
  // windows, and its items lie outside every window's extents; so the showing items of open menus
  // (within the popup's area, when known) are tried before the windows. The search is made only where
  // the window at the point is a popup. Remove when the toolkits list their menus among the
  // application's windows.
  GObjectPtr<AtspiAccessible> open_menu_item_at(AtspiAccessible* app, int x, int y, const PixelRect* popup) {
    const int count = guarded(
        app, [&](GError** e) { return atspi_accessible_get_child_count(app, e); }, 0);
    for (int i = 0; i < count && i < max_children; ++i) {
      GObjectPtr<AtspiAccessible> window = child_at(app, i);
      if (!window || !is_on_screen(window.get())) continue;
      if (GObjectPtr<AtspiAccessible> item = open_menu_item_in(window.get(), x, y, popup)) return item;
    }
    return nullptr;
  }

  // One query where the toolkit can match elements by state and role (GTK 3); else a walk from the
  // window's menu bars down the open menus (Qt 5).
  GObjectPtr<AtspiAccessible> open_menu_item_in(AtspiAccessible* window, int x, int y, const PixelRect* popup) {
    GObjectPtr<AtspiCollection> collection = adopt_gobject(atspi_accessible_get_collection_iface(window));
    if (!collection) return open_menu_item_below_menu_bars(window, x, y, popup);
    GArray* state_list = g_array_new(FALSE, FALSE, sizeof(AtspiStateType));
    const AtspiStateType showing = ATSPI_STATE_SHOWING;
    g_array_append_val(state_list, showing);
    GObjectPtr<AtspiStateSet> states = adopt_gobject(atspi_state_set_new(state_list));
    g_array_free(state_list, TRUE);
    GArray* roles = g_array_new(FALSE, FALSE, sizeof(AtspiRole));
    for (AtspiRole role :
         {ATSPI_ROLE_MENU_ITEM, ATSPI_ROLE_CHECK_MENU_ITEM, ATSPI_ROLE_RADIO_MENU_ITEM, ATSPI_ROLE_MENU})
      g_array_append_val(roles, role);
    GObjectPtr<AtspiMatchRule> rule = adopt_gobject(
        atspi_match_rule_new(states.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, roles,
                             ATSPI_Collection_MATCH_ANY, nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
    g_array_free(roles, TRUE);
    GArrayPtr matches(guarded(
        window,
        [&](GError** e) {
          return atspi_collection_get_matches(collection.get(), rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL, 0,
                                              TRUE, e);
        },
        static_cast<GArray*>(nullptr)));
    if (!matches) return nullptr;
    std::vector<GObjectPtr<AtspiAccessible>> items;
    for (guint i = 0; i < matches->len; ++i)
      items.push_back(adopt_gobject(g_array_index(matches.get(), AtspiAccessible*, i)));
    for (GObjectPtr<AtspiAccessible>& item : items) {
      GObjectPtr<AtspiAccessible> parent = adopt_gobject(guarded(
          item.get(), [&](GError** e) { return atspi_accessible_get_parent(item.get(), e); },
          static_cast<AtspiAccessible*>(nullptr)));
      if (!parent || role_of(parent.get()) == ATSPI_ROLE_MENU_BAR) continue;  // the menu bar lies in a window
      std::optional<AtspiRect> rect = extents_of(item.get());
      if (rect && contains(*rect, x, y) && lies_within(*rect, popup)) return std::move(item);
    }
    return nullptr;
  }

  // The menu bars among the first levels of the window's tree, and below each the open menus.
  GObjectPtr<AtspiAccessible> open_menu_item_below_menu_bars(AtspiAccessible* window, int x, int y,
                                                             const PixelRect* popup) {
    std::vector<GObjectPtr<AtspiAccessible>> level;
    level.push_back(retain_gobject(window));
    for (int depth = 0; depth < menu_bar_depth && !level.empty(); ++depth) {
      std::vector<GObjectPtr<AtspiAccessible>> next;
      for (const GObjectPtr<AtspiAccessible>& parent : level) {
        const int count = guarded(
            parent.get(), [&](GError** e) { return atspi_accessible_get_child_count(parent.get(), e); }, 0);
        for (int i = 0; i < count && i < max_children; ++i) {
          GObjectPtr<AtspiAccessible> child = child_at(parent.get(), i);
          if (!child) continue;
          const AtspiRole role = role_of(child.get());
          if (role == ATSPI_ROLE_MENU_BAR) {
            // The bar's own items lie in the window; only what they opened is a candidate.
            const int items = guarded(
                child.get(), [&](GError** e) { return atspi_accessible_get_child_count(child.get(), e); }, 0);
            for (int j = 0; j < items && j < max_children; ++j) {
              GObjectPtr<AtspiAccessible> bar_item = child_at(child.get(), j);
              if (!bar_item || !is_menu_role(role_of(bar_item.get()))) continue;
              if (GObjectPtr<AtspiAccessible> found = open_menu_item_below(bar_item.get(), x, y, popup, 0))
                return found;
            }
          } else if (is_layout_role(role)) {
            next.push_back(std::move(child));
          }
        }
      }
      level = std::move(next);
    }
    return nullptr;
  }

  // The showing item under the point in the menus open below `opener`, a submenu's before its parent's
  // (it lies over them).
  GObjectPtr<AtspiAccessible> open_menu_item_below(AtspiAccessible* opener, int x, int y, const PixelRect* popup,
                                                   int depth) {
    if (depth >= max_menu_depth) return nullptr;
    GObjectPtr<AtspiAccessible> found;
    const int count = guarded(
        opener, [&](GError** e) { return atspi_accessible_get_child_count(opener, e); }, 0);
    for (int i = 0; i < count && i < max_children; ++i) {
      GObjectPtr<AtspiAccessible> child = child_at(opener, i);
      if (!child) continue;
      const AtspiRole role = role_of(child.get());
      // A closed menu's items are not showing: nothing below them is read.
      if ((role != ATSPI_ROLE_POPUP_MENU && !is_menu_role(role)) || !is_on_screen(child.get())) continue;
      if (GObjectPtr<AtspiAccessible> deeper = open_menu_item_below(child.get(), x, y, popup, depth + 1)) return deeper;
      if (found || role == ATSPI_ROLE_POPUP_MENU) continue;
      std::optional<AtspiRect> rect = extents_of(child.get());
      if (rect && contains(*rect, x, y) && lies_within(*rect, popup)) found = std::move(child);
    }
    return found;
  }

  static bool is_menu_role(AtspiRole role) {
    return role == ATSPI_ROLE_MENU_ITEM || role == ATSPI_ROLE_CHECK_MENU_ITEM || role == ATSPI_ROLE_RADIO_MENU_ITEM ||
           role == ATSPI_ROLE_MENU;
  }

  // Elements that lay out others; a menu bar is looked for among their children.
  static bool is_layout_role(AtspiRole role) {
    return role == ATSPI_ROLE_FILLER || role == ATSPI_ROLE_PANEL || role == ATSPI_ROLE_FRAME ||
           role == ATSPI_ROLE_WINDOW || role == ATSPI_ROLE_ROOT_PANE || role == ATSPI_ROLE_LAYERED_PANE;
  }

  // Descends by hit tests; where a hit test finds nothing (the border of an embedded web-content
  // process), the children whose extents hold the point are tried instead, topmost (last) first. Each
  // level's hit test goes out together with the question of the role of the element it descends to,
  // so that a level costs one round trip; a level where the hit test finds nothing asks the number of
  // children together with the name, which the description reads first of the element found.
  GObjectPtr<AtspiAccessible> deepest_at(GObjectPtr<AtspiAccessible> current, int x, int y) {
    GObjectPtr<AtspiAccessible> hit = hit_test(current.get(), x, y);
    return deepest_at(std::move(current), std::move(hit), x, y);
  }

  // The descent from `current`, whose hit test at the point was asked already.
  GObjectPtr<AtspiAccessible> deepest_at(GObjectPtr<AtspiAccessible> current, GObjectPtr<AtspiAccessible> hit, int x,
                                         int y) {
    for (int depth = 0; depth < max_hit_depth && !stalled(current.get()); ++depth) {
      GObjectPtr<AtspiAccessible> next = std::move(hit);
      if (next.get() == current.get()) next.reset();
      if (!next) {
        AtspiPendingCall count_call = ask_property(current.get(), "ChildCount");
        ask_name(current.get());
        next = link_at(current.get(), x, y);
        int count = 0;
        if (next) {
          count_call.cancel();
        } else {
          const DBusMessagePtr count_reply = answer_of(current.get(), count_call);
          count = int_property_in(count_reply.get()).value_or(0);
        }
        for (int i = std::min(count, max_children) - 1; i >= 0 && !next; --i) {
          GObjectPtr<AtspiAccessible> child = child_at(current.get(), i);
          if (!child) continue;
          std::optional<AtspiRect> rect = extents_of(child.get());
          if (rect && contains(*rect, x, y)) next = std::move(child);
        }
      }
      if (!next) break;
      AtspiPendingCall role = ask_role(next.get());
      if (depth + 1 < max_hit_depth) hit = hit_test(next.get(), x, y);
      take_role(next.get(), role);
      if (is_caption_of(current.get(), next.get())) break;
      current = std::move(next);
    }
    // Some toolkits (GTK 4) answer the innermost label at once, past the control it belongs to. Only a
    // caption can be one, so the parent is not asked about anything else.
    if (!is_caption_role(role_of(current.get()))) return current;
    GObjectPtr<AtspiAccessible> parent = adopt_gobject(guarded(
        current.get(), [&](GError** e) { return atspi_accessible_get_parent(current.get(), e); },
        static_cast<AtspiAccessible*>(nullptr)));
    if (parent && is_caption_of(parent.get(), current.get())) return parent;
    return current;
  }

  // A link inside a text (GTK labels with markup) is no child of it: find it by the character under
  // the point.
  GObjectPtr<AtspiAccessible> link_at(AtspiAccessible* object, int x, int y) {
    GObjectPtr<AtspiHypertext> hypertext = adopt_gobject(atspi_accessible_get_hypertext_iface(object));
    GObjectPtr<AtspiText> text = adopt_gobject(atspi_accessible_get_text_iface(object));
    if (!hypertext || !text) return nullptr;
    AtspiCoordType type = ATSPI_COORD_TYPE_SCREEN;
    if (auto origin = m_window_origins.find(ATSPI_OBJECT(object)->app); origin != m_window_origins.end()) {
      type = ATSPI_COORD_TYPE_WINDOW;
      x -= origin->second.first;
      y -= origin->second.second;
    }
    const int offset = guarded(
        object, [&](GError** e) { return atspi_text_get_offset_at_point(text.get(), x, y, type, e); }, -1);
    if (offset < 0) return nullptr;
    const int index = guarded(
        object, [&](GError** e) { return atspi_hypertext_get_link_index(hypertext.get(), offset, e); }, -1);
    if (index < 0) return nullptr;
    GObjectPtr<AtspiHyperlink> link = adopt_gobject(guarded(
        object, [&](GError** e) { return atspi_hypertext_get_link(hypertext.get(), index, e); },
        static_cast<AtspiHyperlink*>(nullptr)));
    if (link) {
      GObjectPtr<AtspiAccessible> target = adopt_gobject(guarded(
          object, [&](GError** e) { return atspi_hyperlink_get_object(link.get(), 0, e); },
          static_cast<AtspiAccessible*>(nullptr)));
      if (target && role_of(target.get()) == ATSPI_ROLE_LINK) return target;
    }
    // GTK 3 answers the label itself as the link's object, but lists the links as its children.
    GObjectPtr<AtspiAccessible> child = child_at(object, index);
    if (child && role_of(child.get()) == ATSPI_ROLE_LINK) return child;
    return nullptr;
  }

  // Toolkits build a tab or a button out of a label (or an icon) inside the control; the control is
  // what was clicked, as other desktops report it, so the descent stops at a named control. A link is
  // not among them: a text inside a link is an element of its own, described as such.
  bool is_caption_of(AtspiAccessible* control, AtspiAccessible* inner) {
    if (!is_caption_role(role_of(inner))) return false;
    switch (role_of(control)) {
      case ATSPI_ROLE_PAGE_TAB:
      case ATSPI_ROLE_PUSH_BUTTON:
      case ATSPI_ROLE_TOGGLE_BUTTON:
      case ATSPI_ROLE_CHECK_BOX:
      case ATSPI_ROLE_RADIO_BUTTON:
      case ATSPI_ROLE_MENU_ITEM:
      case ATSPI_ROLE_MENU:
      case ATSPI_ROLE_CHECK_MENU_ITEM:
      case ATSPI_ROLE_RADIO_MENU_ITEM:
        break;
      default:
        return false;
    }
    AxValue name = title_of(control);
    auto* text = std::get_if<std::string>(&name);
    return text && !text->empty();
  }

  static bool is_caption_role(AtspiRole role) {
    return role == ATSPI_ROLE_LABEL || role == ATSPI_ROLE_STATIC || role == ATSPI_ROLE_IMAGE || role == ATSPI_ROLE_ICON;
  }

  using StringGetter = gchar* (*)(AtspiAccessible*, GError**);
  AxValue string_of(AtspiAccessible* object, StringGetter getter) {
    GCharPtr text(guarded(
        object, [&](GError** e) { return getter(object, e); }, static_cast<gchar*>(nullptr)));
    if (!text) return {};
    return std::string(text.get());
  }

  // The descent reads a control's title to tell its caption, and the description rules read it again.
  // Only a title found is kept: an absent one may come from a failed question, which is asked again.
  AxValue title_of(AtspiAccessible* object) {
    if (auto known = m_titles.find(object); known != m_titles.end()) return known->second.value;
    AxValue title = read_title(object);
    if (!std::holds_alternative<std::monostate>(title))
      m_titles.emplace(object, Known<AxValue>{retain_gobject(object), title});
    return title;
  }

  // The accessible name asked ahead, for the next `name_of` of the object.
  void ask_name(AtspiAccessible* object) {
    if (m_titles.contains(object) || m_names.contains(object)) return;
    AtspiPendingCall call = ask_property(object, "Name");
    if (call.asked()) m_names.emplace(object, Known<AtspiPendingCall>{retain_gobject(object), std::move(call)});
  }

  AxValue name_of(AtspiAccessible* object) {
    auto asked = m_names.find(object);
    if (asked == m_names.end()) return string_of(object, atspi_accessible_get_name);
    const DBusMessagePtr reply = answer_of(object, asked->second.value);
    m_names.erase(asked);
    std::optional<std::string> name = string_property_in(reply.get());
    if (!name) return {};
    return std::move(*name);
  }

  // The accessible name, else the name of the label it is labelled by (an entry next to its label).
  // GTK 4 names unlabelled widgets after their class ("GtkEntry"): that is no name.
  AxValue read_title(AtspiAccessible* object) {
    AxValue name = name_of(object);
    if (auto* text = std::get_if<std::string>(&name); text && !text->empty() && !is_class_name(*text))
      return shown_caption(object, std::move(*text));
    if (role_of(object) == ATSPI_ROLE_LINK) return link_text(object);
    GArrayPtr relations(guarded(
        object, [&](GError** e) { return atspi_accessible_get_relation_set(object, e); },
        static_cast<GArray*>(nullptr)));
    if (!relations) return {};
    AxValue labelled_by;
    for (guint i = 0; i < relations->len; ++i) {
      AtspiRelation* relation = g_array_index(relations.get(), AtspiRelation*, i);
      if (std::holds_alternative<std::monostate>(labelled_by) &&
          atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY &&
          atspi_relation_get_n_targets(relation) > 0) {
        GObjectPtr<AtspiAccessible> label = adopt_gobject(atspi_relation_get_target(relation, 0));
        if (label) labelled_by = string_of(label.get(), atspi_accessible_get_name);
      }
      g_object_unref(relation);
    }
    return labelled_by;
  }

  // GTK 4 names a control after the label inside it twice over ("7 7" for a key that shows 7). The
  // user sees the label once, so a name that is a label's text repeated reads as that text.
  std::string shown_caption(AtspiAccessible* control, std::string name) {
    const std::size_t middle = name.size() / 2;
    if (name.size() < 3 || name.size() % 2 == 0 || name[middle] != ' ' ||
        name.compare(0, middle, name, middle + 1, std::string::npos) != 0)
      return name;
    const std::string once = name.substr(0, middle);
    const int count = guarded(
        control, [&](GError** e) { return atspi_accessible_get_child_count(control, e); }, 0);
    for (int i = 0; i < count && i < max_caption_children; ++i) {
      GObjectPtr<AtspiAccessible> child = child_at(control, i);
      if (!child) continue;
      const AtspiRole role = role_of(child.get());
      if (role != ATSPI_ROLE_LABEL && role != ATSPI_ROLE_STATIC) continue;
      AxValue caption = string_of(child.get(), atspi_accessible_get_name);
      if (auto* text = std::get_if<std::string>(&caption); text && *text == once) return once;
    }
    return name;
  }

  // A link without a name of its own (GTK 3 labels with markup) reads as its text in the parent.
  AxValue link_text(AtspiAccessible* link_object) {
    GObjectPtr<AtspiHyperlink> link = adopt_gobject(atspi_accessible_get_hyperlink(link_object));
    if (!link) return {};
    const int start = guarded(
        link_object, [&](GError** e) { return atspi_hyperlink_get_start_index(link.get(), e); }, -1);
    const int end = guarded(
        link_object, [&](GError** e) { return atspi_hyperlink_get_end_index(link.get(), e); }, -1);
    if (start < 0 || end <= start) return {};
    GObjectPtr<AtspiAccessible> parent = adopt_gobject(guarded(
        link_object, [&](GError** e) { return atspi_accessible_get_parent(link_object, e); },
        static_cast<AtspiAccessible*>(nullptr)));
    if (!parent) return {};
    GObjectPtr<AtspiText> text = adopt_gobject(atspi_accessible_get_text_iface(parent.get()));
    if (!text) return {};
    GCharPtr content(guarded(
        parent.get(),
        [&](GError** e) { return atspi_text_get_text(text.get(), start, std::min(end, start + max_text_value), e); },
        static_cast<gchar*>(nullptr)));
    if (!content) return {};
    return std::string(content.get());
  }

  static bool is_class_name(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "Gtk") != 0 || !std::isupper(static_cast<unsigned char>(name[3])))
      return false;
    for (char c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
  }

  // Text content through the Text interface; a number through the Value interface (sliders). A
  // password field's content is never read.
  AxValue value_of(AtspiAccessible* object) {
    if (role_of(object) == ATSPI_ROLE_PASSWORD_TEXT) return {};
    if (GObjectPtr<AtspiText> text = adopt_gobject(atspi_accessible_get_text_iface(object))) {
      const int length = guarded(
          object, [&](GError** e) { return atspi_text_get_character_count(text.get(), e); }, -1);
      if (length < 0) return {};
      GCharPtr content(guarded(
          object, [&](GError** e) { return atspi_text_get_text(text.get(), 0, std::min(length, max_text_value), e); },
          static_cast<gchar*>(nullptr)));
      if (!content) return {};
      // Embedded objects (links inside a paragraph) stand in the text as U+FFFC; they are not words.
      constexpr std::string_view object_mark = "\xEF\xBF\xBC";
      std::string value;
      for (std::string_view rest(content.get()); !rest.empty();) {
        const std::size_t at = rest.find(object_mark);
        value.append(rest.substr(0, at));
        if (at == std::string_view::npos) break;
        value.push_back(' ');
        rest.remove_prefix(at + object_mark.size());
      }
      return value;
    }
    if (GObjectPtr<AtspiValue> number = adopt_gobject(atspi_accessible_get_value_iface(object))) {
      bool failed = false;
      const double current = guarded(
          object,
          [&](GError** e) {
            const double v = atspi_value_get_current_value(number.get(), e);
            failed = *e != nullptr;
            return v;
          },
          0.0);
      if (!failed) return current;
    }
    return {};
  }

  AxValue children_of(AtspiAccessible* object) {
    const int count = guarded(
        object, [&](GError** e) { return atspi_accessible_get_child_count(object, e); }, -1);
    if (count < 0) return {};
    std::vector<Element> children;
    for (int i = 0; i < count && i < max_children; ++i)
      if (GObjectPtr<AtspiAccessible> child = child_at(object, i)) children.push_back(wrap(std::move(child)));
    return children;
  }

  // Above the application there is only the desktop, which is nobody's parent in the AX sense.
  AxValue parent_of(AtspiAccessible* object) {
    if (role_of(object) == ATSPI_ROLE_APPLICATION) return {};
    GObjectPtr<AtspiAccessible> parent = adopt_gobject(guarded(
        object, [&](GError** e) { return atspi_accessible_get_parent(object, e); },
        static_cast<AtspiAccessible*>(nullptr)));
    if (!parent || role_of(parent.get()) == ATSPI_ROLE_DESKTOP_FRAME) return {};
    return wrap(std::move(parent));
  }

  AxValue frame_of(AtspiAccessible* object) {
    std::optional<AtspiRect> rect = extents_of(object);
    if (!rect) return {};
    return m_layout.to_points(PixelRect{rect->x, rect->y, static_cast<std::uint32_t>(std::max(rect->width, 0)),
                                        static_cast<std::uint32_t>(std::max(rect->height, 0))});
  }

  AxValue url_of(AtspiAccessible* object) {
    GObjectPtr<AtspiHyperlink> link = adopt_gobject(atspi_accessible_get_hyperlink(object));
    if (!link) return {};
    GCharPtr uri(guarded(
        object, [&](GError** e) { return atspi_hyperlink_get_uri(link.get(), 0, e); }, static_cast<gchar*>(nullptr)));
    if (!uri || !*uri) return {};
    return AxUrl{uri.get()};
  }

  _XDisplay* m_display;
  KnownApplications& m_known;
  ScreenLayout m_layout;
  std::set<AtspiApplication*> m_stalled;
  // Applications answered from what was known before, by the process they were asked for.
  std::map<AtspiAccessible*, std::int32_t> m_unconfirmed;
  // What one look-up read about an element, kept for the session; the reference keeps the object, and
  // so its address, alive.
  template <typename T>
  struct Known {
    GObjectPtr<AtspiAccessible> object;
    T value;
  };
  std::map<AtspiAccessible*, Known<AtspiRole>> m_roles;
  std::map<AtspiAccessible*, Known<AxValue>> m_titles;
  // Names asked ahead and not read yet.
  std::map<AtspiAccessible*, Known<AtspiPendingCall>> m_names;
  // Applications that know only window-relative positions: where their window's origin lies.
  std::map<AtspiApplication*, std::pair<int, int>> m_window_origins;
};

}  // namespace

std::unique_ptr<AccessibilitySession> make_atspi_session(_XDisplay* display, KnownApplications& known) {
  return std::make_unique<AtspiSession>(display, known);
}

void learn_applications(KnownApplications& known) { AtspiSession(nullptr, known).learn_applications(); }

}  // namespace tarnwick::system::linux_impl
