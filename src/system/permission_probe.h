#pragma once
// Whether the process may read accessibility trees and capture the screen. Each question is asked
// afresh; a missing service answers false. Thread-safe.

#include "core/result.h"

namespace tarnwick::system {

class PermissionProbe {
 public:
  virtual ~PermissionProbe() = default;

  // The session bus and the accessibility bus both answer.
  virtual bool accessibility_granted() = 0;
  // The display can be captured.
  virtual bool screen_recording_granted() = 0;
  // Starts the accessibility bus (applications started afterwards register on it).
  virtual core::Result<void> request_accessibility() = 0;
};

}  // namespace tarnwick::system
