#pragma once
// What a capture records: a whole display, a region of a display, or one window. Plain data that the
// capture start builds, the Recorder keeps and `resolve_capture_region` turns into pixels to grab.

#include <cstdint>
#include <variant>

#include "system/geometry.h"

namespace tarnwick::geometry {

using Rect = system::Rect;

struct DisplayTarget {
  std::uint32_t display_id = 0;
  bool operator==(const DisplayTarget&) const = default;
};

struct RegionTarget {
  std::uint32_t display_id = 0;
  Rect rect;  // global points
  bool operator==(const RegionTarget&) const = default;
};

struct WindowTarget {
  std::uint32_t window_id = 0;  // X id of the client window
  Rect fallback;                // used when the window is not on screen
  bool operator==(const WindowTarget&) const = default;
};

using CaptureTarget = std::variant<DisplayTarget, RegionTarget, WindowTarget>;

}  // namespace tarnwick::geometry
