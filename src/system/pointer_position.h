#pragma once
// Where the mouse pointer is now, in root-window pixels (the region selector opens on the display under
// it). Thread-safe; an unreachable display server is an error.

#include <cstdint>

#include "core/result.h"

namespace tarnwick::system {

struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const PixelPoint&) const = default;
};

class PointerPosition {
 public:
  virtual ~PointerPosition() = default;

  virtual core::Result<PixelPoint> query() = 0;
};

}  // namespace tarnwick::system
