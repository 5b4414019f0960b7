#pragma once
// One running accessibility helper process and the program's end of its socket. Starting it passes
// the other end as descriptor 3; ending it (the destructor) closes the socket and kills and reaps the
// process, so a helper that hangs never outlives its owner's decision to drop it.

#include <sys/types.h>

#include <filesystem>
#include <memory>

#include "core/result.h"

namespace tarnwick::system::linux_impl {

class AccessibilityHelperProcess {
 public:
  // Fails when the executable cannot be started.
  static core::Result<std::unique_ptr<AccessibilityHelperProcess>> start(const std::filesystem::path& executable);
  ~AccessibilityHelperProcess();
  AccessibilityHelperProcess(const AccessibilityHelperProcess&) = delete;
  AccessibilityHelperProcess& operator=(const AccessibilityHelperProcess&) = delete;

  int socket() const { return m_socket; }
  pid_t pid() const { return m_pid; }

 private:
  AccessibilityHelperProcess(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}
  pid_t m_pid;
  int m_socket;
};

}  // namespace tarnwick::system::linux_impl
