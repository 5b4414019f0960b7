#pragma once
// Starting programs and knowing this process's own launch. A program is started directly (no shell),
// detached (a session of its own, not waited for, never our zombie); only a failure to start it is
// reported. Thread-safe; failures are values.

#include <functional>
#include <string>
#include <vector>

#include "core/result.h"

namespace tarnwick::system {

// A launch as the desktop gave it.
struct ProcessLaunch {
  std::vector<std::string> arguments;  // the first is the executable's path
  std::string working_directory;

  bool operator==(const ProcessLaunch&) const = default;
};

struct DetachedStart {
  std::string program;                 // an absolute path
  std::vector<std::string> arguments;  // after the program's own name
  bool quiet = false;                  // standard streams on /dev/null instead of ours
};

class Processes {
 public:
  virtual ~Processes() = default;

  virtual ProcessLaunch own_launch() const = 0;
  // The absolute path of the running executable, or empty when the system does not say.
  virtual std::string own_executable() const = 0;
  // "could not start {program}: {reason}" when it does not start.
  virtual core::Result<void> start_detached(const DetachedStart& start) = 0;
};

// Starts this program anew with its own launch's arguments (after the first, without those
// `left_out` answers true for), as a restart needs; its errors begin with "restart: ".
core::Result<void> start_own_program_again(Processes& processes,
                                           const std::function<bool(const std::string&)>& left_out = {});

}  // namespace tarnwick::system
