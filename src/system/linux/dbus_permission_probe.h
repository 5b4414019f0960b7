#pragma once
// Permissions as Linux has them: accessibility is the session bus and the accessibility bus both
// answering; screen recording is the X display letting us read its pixels. Thread-safe; every
// question opens what it needs and closes it again, and a missing service answers false.

#include "system/permission_probe.h"

namespace tarnwick::system::linux_impl {

class DbusPermissionProbe final : public PermissionProbe {
 public:
  bool accessibility_granted() override;
  bool screen_recording_granted() override;
  core::Result<void> request_accessibility() override;
};

}  // namespace tarnwick::system::linux_impl
