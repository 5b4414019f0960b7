#include "system/processes.h"

namespace tarnwick::system {

core::Result<void> start_own_program_again(Processes& processes,
                                           const std::function<bool(const std::string&)>& left_out) {
  DetachedStart start;
  start.program = processes.own_executable();
  if (start.program.empty()) return core::Error("restart: the program's path is unknown");
  const ProcessLaunch launch = processes.own_launch();
  for (std::size_t index = 1; index < launch.arguments.size(); ++index)
    if (!left_out || !left_out(launch.arguments[index])) start.arguments.push_back(launch.arguments[index]);
  if (auto started = processes.start_detached(start); !started)
    return core::Error("restart: " + started.error().message);
  return core::ok();
}

}  // namespace tarnwick::system
