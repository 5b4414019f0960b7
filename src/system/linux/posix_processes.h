#pragma once
// Programs started with fork and exec (twice forked, so that init adopts them), this process's launch
// read from /proc/self. An exec failure comes back to the caller through a close-on-exec pipe. The
// executable's path is read when this is made: once an update has renamed a new executable over it,
// /proc/self/exe names the old, deleted file, and a restart must start what now stands at the path.
// Thread-safe.

#include <string>

#include "system/processes.h"

namespace tarnwick::system::linux_impl {

class PosixProcesses final : public Processes {
 public:
  PosixProcesses();

  ProcessLaunch own_launch() const override;
  std::string own_executable() const override;
  core::Result<void> start_detached(const DetachedStart& start) override;

 private:
  std::string m_executable;
};

}  // namespace tarnwick::system::linux_impl
