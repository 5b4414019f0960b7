#pragma once
// The seam that keeps the program to one running instance per user. The first process to claim an
// identifier holds a lease and hears every later launch (its arguments and working directory); a later
// process hands its launch over and is told so. Any thread; the handler runs on the backend's own
// thread. A claim that can neither lead nor hand over fails with a value.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "system/processes.h"

namespace tarnwick::framework {

// A launch's arguments (the first is the executable's path) and working directory.
using LaunchRequest = system::ProcessLaunch;

using SecondLaunchHandler = std::function<void(LaunchRequest launch)>;

// While alive, this process is the instance. `release` (or the destructor) lets a new process claim the
// identifier, as a restart needs.
class InstanceLease {
 public:
  virtual ~InstanceLease() = default;
  virtual void release() = 0;
};

struct InstanceClaim {
  enum class Outcome { Primary, HandedOver };
  Outcome outcome = Outcome::Primary;
  std::unique_ptr<InstanceLease> lease;  // Primary only
};

class SingleInstanceBackend {
 public:
  virtual ~SingleInstanceBackend() = default;
  virtual core::Result<InstanceClaim> claim(const std::string& identifier, const LaunchRequest& own_launch,
                                            SecondLaunchHandler on_second_launch) = 0;
};

}  // namespace tarnwick::framework
