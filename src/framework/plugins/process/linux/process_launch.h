#pragma once
// This process's own launch as the desktop gave it (arguments from /proc/self/cmdline, the working
// directory, the executable's path), and starting the program anew, detached in a session of its own.
// Any thread; failures are values.

#include <string>

#include "core/result.h"
#include "framework/plugins/single_instance/single_instance_backend.h"

namespace tarnwick::framework::gtk {

LaunchRequest current_process_launch();
// The absolute path of the running executable, or empty when the system does not say.
std::string current_executable();
// Starts `current_executable()` with this launch's arguments (after the first) in its working directory.
core::Result<void> relaunch_current_process();

}  // namespace tarnwick::framework::gtk
