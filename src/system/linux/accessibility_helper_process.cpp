#include "system/linux/accessibility_helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

extern char** environ;

namespace tarnwick::system::linux_impl {

namespace {

// The descriptor the helper finds its socket on.
constexpr int kHelperSocketFd = 3;

struct FileActions {
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t actions;
};

}  // namespace

core::Result<std::unique_ptr<AccessibilityHelperProcess>> AccessibilityHelperProcess::start(
    const std::filesystem::path& executable) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return core::Error::from_errno("cannot make the accessibility helper's socket");
  if (ends[1] == kHelperSocketFd) {
    // dup2 onto itself would keep close-on-exec: move it out of the way first.
    const int moved = fcntl(ends[1], F_DUPFD_CLOEXEC, kHelperSocketFd + 1);
    close(ends[1]);
    ends[1] = moved;
    if (moved < 0) {
      close(ends[0]);
      return core::Error::from_errno("cannot make the accessibility helper's socket");
    }
  }
  FileActions files;
  // dup2 onto descriptor 3 clears close-on-exec there; the program's end stays closed in the helper.
  posix_spawn_file_actions_adddup2(&files.actions, ends[1], kHelperSocketFd);
  std::string program = executable.string();
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &files.actions, nullptr, argv, environ);
  close(ends[1]);
  if (failed != 0) {
    close(ends[0]);
    auto error = core::Error::from_errno("cannot start the accessibility helper " + program, failed);
    error.code = core::ErrorCode::Unavailable;
    return error;
  }
  return std::unique_ptr<AccessibilityHelperProcess>(new AccessibilityHelperProcess(pid, ends[0]));
}

AccessibilityHelperProcess::~AccessibilityHelperProcess() {
  close(m_socket);
  kill(m_pid, SIGKILL);
  while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace tarnwick::system::linux_impl
