#pragma once
// The connected displays (RandR monitors on X11), each with its bounds in global points and in root
// pixels. Thread-safe: every call asks the display server anew; an unreachable server is an error.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "system/geometry.h"

namespace tarnwick::system {

struct DisplayDescription {
  std::uint32_t id = 0;             // RandR output id (or the monitor's name atom when it has no output)
  std::optional<std::string> name;  // the monitor's name, when the server gives one
  Rect bounds;                      // global points; may be fractional
  PixelRect pixels;                 // the same area in root pixels
  bool is_primary = false;

  bool operator==(const DisplayDescription&) const = default;
};

class DisplayProvider {
 public:
  virtual ~DisplayProvider() = default;

  // Every active display, in the server's order.
  virtual core::Result<std::vector<DisplayDescription>> list_displays() = 0;
};

}  // namespace tarnwick::system
