#include "commands/permissions.h"

#include "system/permission_probe.h"

namespace tarnwick::commands {

Permissions read_permissions(system::PermissionProbe& probe) {
  return {probe.accessibility_granted(), probe.screen_recording_granted()};
}

core::json::Value write_permissions(const Permissions& permissions) {
  core::json::Value value = core::json::Value::object();
  value["accessibility"] = permissions.accessibility;
  value["screenRecording"] = permissions.screen_recording;
  return value;
}

}  // namespace tarnwick::commands
