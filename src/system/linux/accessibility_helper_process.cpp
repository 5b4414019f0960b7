#include "system/linux/accessibility_helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "system/linux/accessibility_helper_protocol.h"

extern char** environ;

namespace tarnwick::system::linux_impl {

namespace {

// The descriptor the helper finds its socket on.
constexpr int helper_socket_fd = 3;
// How the helper shows in the process list (its executable is the program's).
constexpr const char* helper_process_name = "tarnwick-accessibility-helper";
// The helper loads the program's libraries before it answers; one that has not answered by then hangs.
constexpr auto greeting_patience = std::chrono::seconds(5);

core::Error unavailable(std::string message) { return core::Error(std::move(message), core::ErrorCode::Unavailable); }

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
  if (ends[1] == helper_socket_fd) {
    // dup2 onto itself would keep close-on-exec: move it out of the way first.
    const int moved = fcntl(ends[1], F_DUPFD_CLOEXEC, helper_socket_fd + 1);
    close(ends[1]);
    ends[1] = moved;
    if (moved < 0) {
      close(ends[0]);
      return core::Error::from_errno("cannot make the accessibility helper's socket");
    }
  }
  FileActions files;
  // dup2 onto descriptor 3 clears close-on-exec there; the program's end stays closed in the helper.
  posix_spawn_file_actions_adddup2(&files.actions, ends[1], helper_socket_fd);
  std::string program = executable.string();
  std::string name = helper_process_name;
  std::string helper_argument = accessibility_helper_argument;
  char* argv[] = {name.data(), helper_argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &files.actions, nullptr, argv, environ);
  close(ends[1]);
  if (failed != 0) {
    close(ends[0]);
    auto error = core::Error::from_errno("cannot start the accessibility helper " + program, failed);
    error.code = core::ErrorCode::Unavailable;
    return error;
  }
  auto helper = std::unique_ptr<AccessibilityHelperProcess>(new AccessibilityHelperProcess(pid, ends[0]));
  if (auto greeted = helper->greet(); !greeted) return greeted.error();
  return helper;
}

core::Result<void> AccessibilityHelperProcess::greet() {
  const auto deadline = std::chrono::steady_clock::now() + greeting_patience;
  if (!helper::send_message(m_socket, helper::hello_message(helper::protocol_version), deadline))
    return unavailable("the accessibility helper ended before its first exchange");
  auto answer = helper::receive_message(m_socket, deadline);
  if (!answer) return unavailable("the accessibility helper did not answer its first exchange");
  const auto version = helper::hello_version(*answer);
  if (!version) return unavailable("the accessibility helper does not speak this program's protocol");
  if (*version != helper::protocol_version)
    return unavailable("the accessibility helper is another version of the program (protocol " +
                       std::to_string(*version) + ", this program speaks " + std::to_string(helper::protocol_version) +
                       ")");
  return core::ok();
}

AccessibilityHelperProcess::~AccessibilityHelperProcess() {
  close(m_socket);
  kill(m_pid, SIGKILL);
  while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace tarnwick::system::linux_impl
