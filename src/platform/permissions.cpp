#include "platform/permissions.h"

#include "system/permission_probe.h"

namespace tarnwick::platform {

bool accessibility_trusted(system::PermissionProbe& probe) { return probe.accessibility_granted(); }

bool screen_capture_allowed(system::PermissionProbe& probe) { return probe.screen_recording_granted(); }

Permissions read_permissions(system::PermissionProbe& probe) {
  return {accessibility_trusted(probe), screen_capture_allowed(probe)};
}

core::json::Value write_permissions(const Permissions& permissions) {
  core::json::Value value = core::json::Value::object();
  value["accessibility"] = permissions.accessibility;
  value["screenRecording"] = permissions.screen_recording;
  return value;
}

}  // namespace tarnwick::platform
