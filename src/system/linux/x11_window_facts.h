#pragma once
// What the server says about many windows at once: every request goes out before the first reply is
// read, so a whole set of windows costs one round trip instead of two or three per window (the cost
// that dominates leaving our overlays out of a screenshot). Sent through the XCB connection beneath
// the Xlib display, so the requests are ordered with the display's own. Errors (a window gone
// meanwhile) come back as facts with `known` false, never to Xlib's error handler. Runs on the thread
// that owns `display`.

#include <cstdint>
#include <vector>

struct _XDisplay;

namespace tarnwick::system::linux_impl {

struct WindowFacts {
  std::uint32_t id = 0;
  bool known = false;  // false: the window is gone, or never was
  bool viewable = false;
  bool input_output = false;
  std::uint32_t visual_id = 0;
  // The window's outer rectangle, border included, in its parent's coordinates.
  std::int32_t x = 0, y = 0;
  std::uint32_t width = 0, height = 0;
  // Its origin inside the border, in root coordinates.
  std::int32_t root_x = 0, root_y = 0;
  std::uint32_t parent = 0;  // 0 when unknown
};

// Facts about `windows`, in their order.
std::vector<WindowFacts> query_window_facts(_XDisplay* display, const std::vector<std::uint32_t>& windows);

// The root's children, bottom to top; empty when the query fails.
std::vector<std::uint32_t> root_children(_XDisplay* display);

}  // namespace tarnwick::system::linux_impl
