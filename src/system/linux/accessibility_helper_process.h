#pragma once
// One running accessibility helper process and the program's end of its socket. Starting it passes
// the other end as descriptor 3 and checks, in the first exchange, that the helper speaks this
// build's protocol; ending it (the destructor) closes the socket and kills and reaps the process, so a
// helper that hangs never outlives its owner's decision to drop it.

#include <sys/types.h>

#include <filesystem>
#include <memory>

#include "core/result.h"

namespace tarnwick::system::linux_impl {

// The argument that starts an executable as the accessibility helper (with its socket as descriptor 3).
inline constexpr const char* accessibility_helper_argument = "--accessibility-helper";
// The program's own executable, as it runs: still this build after an update has replaced the file.
inline constexpr const char* own_executable_path = "/proc/self/exe";

class AccessibilityHelperProcess {
 public:
  // Starts `executable` in its helper mode. Fails (Unavailable) when it cannot be started, or when it
  // does not answer the first exchange as a helper of this build: the text then says which
  // protocol version it speaks.
  static core::Result<std::unique_ptr<AccessibilityHelperProcess>> start(const std::filesystem::path& executable);
  ~AccessibilityHelperProcess();
  AccessibilityHelperProcess(const AccessibilityHelperProcess&) = delete;
  AccessibilityHelperProcess& operator=(const AccessibilityHelperProcess&) = delete;

  int socket() const { return m_socket; }
  pid_t pid() const { return m_pid; }

 private:
  AccessibilityHelperProcess(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}
  core::Result<void> greet();

  pid_t m_pid;
  int m_socket;
};

}  // namespace tarnwick::system::linux_impl
