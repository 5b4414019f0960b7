#include "system/linux/detached_process.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace tarnwick::system::linux_impl {
namespace {

struct Fd {
  int value = -1;
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (value >= 0) ::close(value);
  }
};

// Runs in the forked child of a threaded process: async-signal-safe calls only.
[[noreturn]] void exec_detached(const char* program, char* const argv[], int report_fd) {
  ::setsid();
  const int null_fd = ::open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
    ::dup2(null_fd, STDERR_FILENO);
    if (null_fd > STDERR_FILENO) ::close(null_fd);
  }
  ::execv(program, argv);
  const int error = errno;
  ssize_t ignored = ::write(report_fd, &error, sizeof error);  // the parent turns it into the error text
  (void)ignored;
  ::_exit(127);
}

}  // namespace

core::Result<void> start_detached(const std::string& program, const std::vector<std::string>& arguments) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return core::Error("could not start " + program + ": " + std::strerror(errno));
  Fd read_end, write_end;
  read_end.value = fds[0];
  write_end.value = fds[1];

  std::vector<std::string> owned;
  owned.reserve(arguments.size() + 1);
  owned.push_back(program);
  owned.insert(owned.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Fork twice: the middle process exits at once, so the program is adopted by init and never becomes
  // our zombie, while we still learn through the close-on-exec pipe whether exec worked.
  const pid_t middle = ::fork();
  if (middle < 0) return core::Error("could not start " + program + ": " + std::strerror(errno));
  if (middle == 0) {
    const pid_t opener = ::fork();
    if (opener == 0) exec_detached(program.c_str(), argv.data(), write_end.value);
    ::_exit(opener < 0 ? 1 : 0);
  }
  ::close(write_end.value);
  write_end.value = -1;

  int middle_status = 0;
  while (::waitpid(middle, &middle_status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(middle_status) || WEXITSTATUS(middle_status) != 0)
    return core::Error("could not start " + program + ": fork failed");

  int exec_error = 0;
  ssize_t got;
  while ((got = ::read(read_end.value, &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof exec_error))
    return core::Error("could not start " + program + ": " + std::strerror(exec_error));
  return core::ok();
}

}  // namespace tarnwick::system::linux_impl
