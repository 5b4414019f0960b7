#pragma once
// The desktop's own settings program, opened on its accessibility page so that the user can switch
// assistive technologies on. Only programs at fixed, known paths are started (never a name looked up on
// the PATH); without one, nothing is started and the answer is a NotFound error. Detached, never waited
// for. Thread-safe.

#include "core/result.h"

namespace tarnwick::system {

class DesktopSettings {
 public:
  virtual ~DesktopSettings() = default;

  virtual core::Result<void> open_accessibility_settings() = 0;
};

}  // namespace tarnwick::system
