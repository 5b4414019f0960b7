#include "tests/support/spawned_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "tests/support/eventually.h"

extern char** environ;

namespace tarnwick::test {
namespace {

// Runs in the forked child of a threaded process: async-signal-safe calls only.
[[noreturn]] void exec_child(const char* program, char* const argv[], char* const envp[], pid_t parent, int output,
                             int output_target, int report) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);  // the test ended before the signal was asked for
  dup2(output, output_target);          // dup2 leaves the copy open across the exec
  execve(program, argv, envp);
  const int error = errno;
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

core::Result<std::unique_ptr<SpawnedProcess>> SpawnedProcess::start(const std::vector<std::string>& argv,
                                                                    const std::vector<std::string>& extra_env,
                                                                    Capture capture) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return core::Error("pipe failed");

  std::vector<std::string> env_text;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    const auto name = text.substr(0, text.find('=') + 1);
    const bool replaced = std::any_of(extra_env.begin(), extra_env.end(),
                                      [&](const std::string& extra) { return extra.rfind(name, 0) == 0; });
    if (!replaced) env_text.emplace_back(text);
  }
  env_text.insert(env_text.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> env_pointers, arg_pointers;
  for (std::string& text : env_text) env_pointers.push_back(text.data());
  env_pointers.push_back(nullptr);
  std::vector<std::string> args = argv;
  for (std::string& arg : args) arg_pointers.push_back(arg.data());
  arg_pointers.push_back(nullptr);

  // Forked by hand rather than with posix_spawn, which cannot ask for the parent-death signal. The child
  // gets a process group of its own, so that ending it ends what it started too (xdg-open's handler,
  // WebKit's processes), and dies with the test even when the test itself is killed (a ctest time-out),
  // so that no program under test outlives its test and answers the next one's launch.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return core::Error("pipe failed");
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0)
    exec_child(args.front().c_str(), arg_pointers.data(), env_pointers.data(), parent, pipe_ends[1],
               capture == Capture::Stdout ? 1 : 2, report[1]);
  close(report[1]);
  close(pipe_ends[1]);
  int failed = 0;
  if (pid < 0) {
    failed = errno;
  } else if (read(report[0], &failed, sizeof failed) == static_cast<ssize_t>(sizeof failed)) {
    waitpid(pid, nullptr, 0);  // the exec failed and the child has ended
  }
  close(report[0]);
  if (failed != 0) {
    close(pipe_ends[0]);
    return core::Error::from_errno("cannot start " + args.front(), failed);
  }
  return std::unique_ptr<SpawnedProcess>(new SpawnedProcess(pid, pipe_ends[0]));
}

SpawnedProcess::~SpawnedProcess() {
  // The whole group, whether or not its first process has ended: what it started may still run.
  kill(-m_pid, SIGCONT);
  kill(-m_pid, SIGKILL);
  if (!m_reaped) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  close(m_output);
}

std::optional<int> SpawnedProcess::wait_exit(std::chrono::milliseconds timeout) {
  if (m_reaped) return m_status;
  const bool exited = eventually(
      [&] {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
        m_reaped = true;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
      },
      timeout);
  if (!exited) return std::nullopt;
  return m_status;
}

core::Result<std::string> SpawnedProcess::read_line(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (auto end = m_buffer.find('\n'); end != std::string::npos) {
      std::string line = m_buffer.substr(0, end);
      m_buffer.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return core::Error("no line before the deadline", core::ErrorCode::Timeout);
    pollfd poll_fd{m_output, POLLIN, 0};
    if (poll(&poll_fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(m_output, chunk, sizeof chunk);
    if (got <= 0) return core::Error("output ended");
    m_buffer.append(chunk, static_cast<std::size_t>(got));
  }
}

core::Result<void> SpawnedProcess::wait_for(std::string_view marker, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto line = read_line(std::max(left, std::chrono::milliseconds(1)));
    if (!line) return line.error();
    // Browsers quote the page's console text inside a longer log line, so look for it anywhere.
    if (auto at = line->find("control "); at != std::string::npos) {
      char name[256] = {};
      ScreenBox box;
      if (std::sscanf(line->c_str() + at, "control %255s %d %d %d %d", name, &box.x, &box.y, &box.w, &box.h) == 5)
        m_controls[name] = box;
    }
    if (line->find(marker) != std::string::npos) return core::ok();
  }
}

std::optional<ScreenBox> SpawnedProcess::control(const std::string& name) const {
  auto it = m_controls.find(name);
  if (it == m_controls.end()) return std::nullopt;
  return it->second;
}

void SpawnedProcess::suspend() { kill(m_pid, SIGSTOP); }
void SpawnedProcess::resume() { kill(m_pid, SIGCONT); }

core::Result<std::unique_ptr<SpawnedProcess>> launch_fixture_app(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {TARNWICK_FIXTURE_APP};
  argv.insert(argv.end(), args.begin(), args.end());
  auto app = SpawnedProcess::start(argv);
  if (!app) return app.error();
  if (auto ready = (*app)->wait_for("ready", std::chrono::seconds(20)); !ready)
    return core::Error("the fixture app did not report its controls: " + ready.error().message);
  return app;
}

core::Result<std::unique_ptr<SpawnedProcess>> launch_gtk4_fixture_app() {
  auto app = SpawnedProcess::start({TARNWICK_FIXTURE_APP_GTK4});
  if (!app) return app.error();
  if (auto ready = (*app)->wait_for("ready", std::chrono::seconds(20)); !ready)
    return core::Error("the GTK 4 fixture did not report its controls: " + ready.error().message);
  return app;
}

std::string fixture_page_url() { return std::string("file://") + TARNWICK_FIXTURE_PAGE; }

}  // namespace tarnwick::test
