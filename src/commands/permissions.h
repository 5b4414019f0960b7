#pragma once
// The two permissions a capture needs as the pages read them: asked of the probe afresh every time, and
// their JSON form {"accessibility","screenRecording"}. Any thread.

#include "core/json.h"

namespace tarnwick::system {
class PermissionProbe;
}

namespace tarnwick::commands {

struct Permissions {
  bool accessibility = false;
  bool screen_recording = false;

  bool operator==(const Permissions&) const = default;
};

Permissions read_permissions(system::PermissionProbe& probe);

core::json::Value write_permissions(const Permissions& permissions);

}  // namespace tarnwick::commands
