#pragma once
// Accessible elements of other applications, in the AX vocabulary the description rules are written
// in: roles such as "AXButton", attributes such as "AXTitle". All element work runs inside `run`, one
// run at a time; elements must not outlive the work that obtained them. Failures are
// values: no accessibility bus makes `run` fail with Unavailable, and a failed, refused or timed-out
// query reads as an absent value. The backend bounds each query: the AT-SPI one waits at most a few
// seconds for its helper's answer, which may span several of libatspi's 0.6 s calls.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"
#include "system/geometry.h"

namespace tarnwick::system {

// Attribute names.
namespace ax {
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view description = "AXDescription";
inline constexpr std::string_view role_description = "AXRoleDescription";
inline constexpr std::string_view value = "AXValue";
inline constexpr std::string_view children = "AXChildren";
inline constexpr std::string_view frame = "AXFrame";
inline constexpr std::string_view parent = "AXParent";
inline constexpr std::string_view url = "AXURL";
}  // namespace ax

// The top-level window that shows at a point, as the window walk read it from the X server: the
// look-up finds its place there without asking the server again.
struct ShownWindow {
  std::uint64_t id = 0;            // native id; 0: unknown
  std::optional<PixelRect> area;   // inside its border, in root pixels; absent when not read
  bool override_redirect = false;  // read with `area`: the window manager leaves it alone (an open menu)

  bool operator==(const ShownWindow&) const = default;
};

// An element of some application. Opaque: only the backend that made it can read it.
class AccessibleHandle {
 public:
  virtual ~AccessibleHandle() = default;
};
using Element = std::shared_ptr<const AccessibleHandle>;  // null: no element

struct AxUrl {
  std::string address;  // absolute URL text, e.g. "file:///usr/share/applications/x.desktop"
};

// The value of one attribute. monostate: absent (not supported, failed, timed out). Strings come
// untrimmed, as the application reports them; "AXFrame" is a Rect in global points.
using AxValue = std::variant<std::monostate, std::string, double, Rect, Element, std::vector<Element>, AxUrl>;

// The view of the accessibility tree during one `run`, used on the thread that called `run`.
class AccessibilitySession {
 public:
  virtual ~AccessibilitySession() = default;

  // The application element of the process, null when it has none registered.
  virtual Element application(std::int32_t pid) = 0;
  // The deepest element of the application at a global point, descending into processes that the
  // application embeds (web content); null when there is none. `window` is the application's window
  // that shows at the point (id 0: unknown): the element is looked for in what that window shows (an
  // open menu, one of the application's windows), not in another window of the application that holds
  // the point beneath it.
  virtual Element element_at_position(const Element& application, double x, double y, const ShownWindow& window) = 0;
  virtual AxValue attribute(const Element& element, std::string_view name) = 0;
  // The children one at a time, for searches that visit only some of them ("AXChildren" reads them
  // all). A failed query reads as no children, and as a null child.
  virtual std::size_t child_count(const Element& element) = 0;
  virtual Element child_at(const Element& element, std::size_t index) = 0;
  // The application's toolkit as it names itself ("GTK", "Chromium", "Gecko"), empty when unknown.
  virtual std::string toolkit_name(const Element& application) = 0;
};

class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // Runs `work` and waits for it. Fails with Unavailable when there is no accessibility bus (then
  // `work` does not run).
  virtual core::Result<void> run(const std::function<void(AccessibilitySession&)>& work) = 0;

  // Gets the service ready for the first `run` (connects to the bus, learns the desktop's
  // applications) in the background, so that the first look-up costs what later ones do. Never waits
  // for it; a failure shows at the next `run`.
  virtual void prepare() = 0;

  // The desktop-wide switch that asks toolkits to expose their trees (some browsers register only
  // while it is on). The setting persists in the user's settings, so whoever changes it puts the
  // previous value back.
  virtual core::Result<bool> toolkit_accessibility_enabled() = 0;
  virtual core::Result<void> set_toolkit_accessibility_enabled(bool enabled) = 0;
};

}  // namespace tarnwick::system
