#pragma once
// The on-screen top-level windows, front to back, with the process that owns each one. Thread-safe;
// each calling thread gets its own X connection. A window that vanishes mid-walk is left out; an
// unreachable server is an error.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "system/accessibility.h"
#include "system/display_provider.h"
#include "system/geometry.h"

namespace tarnwick::system {

// Window layers, front-most highest. Normal application windows are 0.
namespace window_layer {
constexpr std::int64_t below = -20;
constexpr std::int64_t normal = 0;
constexpr std::int64_t above = 3;
constexpr std::int64_t dock = 20;
constexpr std::int64_t popup = 101;  // menus, tooltips, notifications, override-redirect windows
}  // namespace window_layer

struct WindowInfo {
  std::uint32_t id = 0;              // the X id of the client window
  std::int32_t owner_pid = 0;        // 0 when unknown
  std::string owner_name;            // the owning process's name, else the window class; may be empty
  std::string app_class;             // WM_CLASS class (e.g. "chromium"); may be empty
  std::optional<std::string> title;  // absent when the window has no name property
  Rect bounds;                       // global points, window-manager frame included
  // Where the client window itself shows, inside its border, in root pixels (absent when the list
  // does not read it), and whether it is override-redirect.
  std::optional<PixelRect> client_area;
  bool override_redirect = false;
  std::int64_t layer = window_layer::normal;
  double alpha = 1.0;       // 0 transparent .. 1 opaque
  bool own_window = false;  // owned by this process
  // One of this program's overlays, which its screenshots leave out; other lookups pass over it too.
  bool excluded_from_capture = false;

  bool operator==(const WindowInfo&) const = default;
};

// The window as the accessibility look-up is asked within it.
inline ShownWindow shown_window_of(const WindowInfo& window) {
  return {window.id, window.client_area, window.override_redirect};
}

class WindowList {
 public:
  virtual ~WindowList() = default;

  // Every visible top-level window, front to back.
  virtual core::Result<std::vector<WindowInfo>> list_windows() = 0;
  // The visible windows whose bounds contain `point` (half-open edges), front to back.
  virtual core::Result<std::vector<WindowInfo>> windows_at(Point point) = 0;

  // As above, with bounds in points by `displays`, a reading the caller has just made, instead of a
  // reading of the displays of their own: work that reads the displays once sees one layout throughout.
  virtual core::Result<std::vector<WindowInfo>> list_windows(const std::vector<DisplayDescription>& displays) = 0;
  virtual core::Result<std::vector<WindowInfo>> windows_at(Point point,
                                                           const std::vector<DisplayDescription>& displays) = 0;
};

}  // namespace tarnwick::system
