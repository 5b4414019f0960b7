#pragma once
// A program that a program under test started and left behind, such as its restarted self: this test
// process, made the subreaper of its descendants, inherits it when its parent ends, finds it by its
// executable, and kills and reaps it when it is dropped. One test thread.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "core/result.h"

namespace tarnwick::test {

class AdoptedProcess {
 public:
  // Makes orphaned descendants of this process its children; call before starting them.
  static core::Result<void> adopt_orphans();
  // Waits until a child of this process runs `executable` (exactly this path: not a deleted file
  // that once stood there).
  static core::Result<std::unique_ptr<AdoptedProcess>> find(const std::filesystem::path& executable,
                                                            std::chrono::milliseconds timeout);
  AdoptedProcess(const AdoptedProcess&) = delete;
  AdoptedProcess& operator=(const AdoptedProcess&) = delete;
  ~AdoptedProcess();

  pid_t pid() const { return m_pid; }

 private:
  explicit AdoptedProcess(pid_t pid) : m_pid(pid) {}

  pid_t m_pid;
};

}  // namespace tarnwick::test
