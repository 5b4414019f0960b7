#include "system/processes.h"

namespace tarnwick::system {

core::Result<void> start_own_program_again(Processes& processes) {
  DetachedStart start;
  start.program = processes.own_executable();
  if (start.program.empty()) return core::Error("restart: the program's path is unknown");
  const ProcessLaunch launch = processes.own_launch();
  if (launch.arguments.size() > 1) start.arguments.assign(launch.arguments.begin() + 1, launch.arguments.end());
  if (auto started = processes.start_detached(start); !started)
    return core::Error("restart: " + started.error().message);
  return core::ok();
}

}  // namespace tarnwick::system
