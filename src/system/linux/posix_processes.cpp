#include "system/linux/posix_processes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/file_descriptor.h"

namespace tarnwick::system::linux_impl {
namespace {

// Runs in the forked child of a threaded process: async-signal-safe calls only.
[[noreturn]] void exec_detached(const char* program, char* const argv[], bool quiet, int report_fd) {
  ::setsid();
  if (quiet) {
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      ::dup2(null_fd, STDIN_FILENO);
      ::dup2(null_fd, STDOUT_FILENO);
      ::dup2(null_fd, STDERR_FILENO);
      if (null_fd > STDERR_FILENO) ::close(null_fd);
    }
  }
  ::execv(program, argv);
  const int error = errno;
  ssize_t ignored = ::write(report_fd, &error, sizeof error);  // the parent turns it into the error text
  (void)ignored;
  ::_exit(127);
}

}  // namespace

ProcessLaunch PosixProcesses::own_launch() const {
  ProcessLaunch launch;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < raw.size()) {
    std::size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    launch.arguments.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  std::error_code error;
  launch.working_directory = std::filesystem::current_path(error).string();
  return launch;
}

PosixProcesses::PosixProcesses() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) m_executable = path.string();
}

std::string PosixProcesses::own_executable() const { return m_executable; }

core::Result<void> PosixProcesses::start_detached(const DetachedStart& start) {
  const std::string failure = "could not start " + start.program;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return core::Error::from_errno(failure);
  core::FileDescriptor read_end(fds[0]), write_end(fds[1]);

  // Built before forking: the child of a threaded process may not allocate.
  std::string program = start.program;
  std::vector<std::string> arguments = start.arguments;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Fork twice: the middle process exits at once, so the program is adopted by init and never becomes
  // our zombie, while we still learn through the close-on-exec pipe whether exec worked.
  const pid_t middle = ::fork();
  if (middle < 0) return core::Error::from_errno(failure);
  if (middle == 0) {
    const pid_t child = ::fork();
    if (child == 0) exec_detached(program.c_str(), argv.data(), start.quiet, write_end.get());
    ::_exit(child < 0 ? 1 : 0);
  }
  write_end.reset();

  int middle_status = 0;
  while (::waitpid(middle, &middle_status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(middle_status) || WEXITSTATUS(middle_status) != 0) return core::Error(failure + ": fork failed");

  int exec_error = 0;
  ssize_t got;
  while ((got = ::read(read_end.get(), &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof exec_error)) return core::Error::from_errno(failure, exec_error);
  return core::ok();
}

}  // namespace tarnwick::system::linux_impl
