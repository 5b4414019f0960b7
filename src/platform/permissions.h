#pragma once
// The two permissions a capture needs, read afresh every time, and their JSON form
// {"accessibility","screenRecording"}. Any thread.

#include "core/json.h"

namespace tarnwick::system {
class PermissionProbe;
}

namespace tarnwick::platform {

struct Permissions {
  bool accessibility = false;
  bool screen_recording = false;

  bool operator==(const Permissions&) const = default;
};

bool accessibility_trusted(system::PermissionProbe& probe);
bool screen_capture_allowed(system::PermissionProbe& probe);
Permissions read_permissions(system::PermissionProbe& probe);

core::json::Value write_permissions(const Permissions& permissions);

}  // namespace tarnwick::platform
