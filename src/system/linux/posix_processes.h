#pragma once
// Programs started with fork and exec (twice forked, so that init adopts them), this process's launch
// read from /proc/self. An exec failure comes back to the caller through a close-on-exec pipe.
// Thread-safe.

#include "system/processes.h"

namespace tarnwick::system::linux_impl {

class PosixProcesses final : public Processes {
 public:
  ProcessLaunch own_launch() const override;
  std::string own_executable() const override;
  core::Result<void> start_detached(const DetachedStart& start) override;
};

}  // namespace tarnwick::system::linux_impl
