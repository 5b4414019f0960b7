#include "framework/plugins/process/linux/process_launch.h"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern char** environ;

namespace tarnwick::framework::gtk {

LaunchRequest current_process_launch() {
  LaunchRequest launch;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < raw.size()) {
    std::size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    launch.arguments.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  std::error_code error;
  launch.working_directory = std::filesystem::current_path(error).string();
  return launch;
}

std::string current_executable() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

core::Result<void> relaunch_current_process() {
  const std::string executable = current_executable();
  if (executable.empty()) return core::Error("restart: the program's path is unknown");
  LaunchRequest launch = current_process_launch();
  std::vector<std::string> arguments{executable};
  if (launch.arguments.size() > 1) arguments.insert(arguments.end(), launch.arguments.begin() + 1, launch.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: the new instance must not end with this one's terminal or process group.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, executable.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return core::Error("restart: cannot start " + executable + ": " + std::strerror(failed));
  return core::ok();
}

}  // namespace tarnwick::framework::gtk
