#pragma once
// What the server says about many windows at once: every request goes out before the first reply is
// read, so a whole set of windows costs one round trip instead of two or three per window (the cost
// that dominates leaving our overlays out of a screenshot). Sent through the XCB connection beneath
// the Xlib display, so the requests are ordered with the display's own. Errors (a window gone
// meanwhile) come back as facts with `known` false, never to Xlib's error handler. Runs on the thread
// that owns `display`.

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace tarnwick::system::linux_impl {

// A property to read: `type` 0 takes any type; `max_length` counts 32-bit units, as X does.
struct PropertyQuery {
  std::uint32_t property = 0;
  std::uint32_t type = 0;
  std::uint32_t max_length = 1024;
};

// A property as the server answered it: type 0 when the window lacks it (or is gone); no bytes when
// it holds another type than the one asked for.
struct WindowProperty {
  std::uint32_t type = 0;
  std::uint8_t format = 0;
  std::string bytes;

  // Its format-32 items when it holds `wanted`, else none.
  std::vector<unsigned long> items(std::uint32_t wanted) const;
};

struct WindowFacts {
  std::uint32_t id = 0;
  bool known = false;  // false: the window is gone, or never was
  bool viewable = false;
  bool input_output = false;
  bool override_redirect = false;
  std::uint32_t visual_id = 0;
  // The window's outer rectangle, border included, in its parent's coordinates.
  std::int32_t x = 0, y = 0;
  std::uint32_t width = 0, height = 0;
  std::uint32_t border_width = 0;
  // Its origin inside the border, in root coordinates.
  std::int32_t root_x = 0, root_y = 0;
  std::uint32_t parent = 0;                // 0 when unknown
  std::vector<std::uint32_t> children;     // bottom to top; only when asked for
  std::vector<WindowProperty> properties;  // one per query asked, in their order
};

enum class WithChildren { No, Yes };

// Facts about `windows`, in their order, with the `properties` asked for.
std::vector<WindowFacts> query_window_facts(_XDisplay* display, const std::vector<std::uint32_t>& windows,
                                            const std::vector<PropertyQuery>& properties = {},
                                            WithChildren children = WithChildren::No);

// The root's children, bottom to top; empty when the query fails.
std::vector<std::uint32_t> root_children(_XDisplay* display);

}  // namespace tarnwick::system::linux_impl
