#pragma once
// Where the mouse pointer is now, in global points (the region selector opens on the display under
// it). Thread-safe; an unreachable display server is an error.

#include "core/result.h"
#include "system/geometry.h"

namespace tarnwick::system {

class PointerPosition {
 public:
  virtual ~PointerPosition() = default;

  virtual core::Result<Point> query() = 0;
};

}  // namespace tarnwick::system
