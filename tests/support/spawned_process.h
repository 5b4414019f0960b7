#pragma once
// Child processes for the real-desktop tests: the fixture app, a browser. Each starts in a process group
// of its own, its stdout or stderr read line by line through a pipe with a deadline; the group is killed
// and the child reaped on destruction, and the child is killed when the test ends without that (killed
// by a time-out). Owned by one test thread, the one that starts them.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tarnwick::test {

// A rectangle in root-window pixels, as the fixtures print them.
struct ScreenBox {
  int x = 0, y = 0, w = 0, h = 0;
  int center_x() const { return x + w / 2; }
  int center_y() const { return y + h / 2; }
};

class SpawnedProcess {
 public:
  enum class Capture { Stdout, Stderr };

  // Starts `argv` with `extra_env` ("NAME=value") added to the environment, replacing a variable of
  // the same name.
  static core::Result<std::unique_ptr<SpawnedProcess>> start(const std::vector<std::string>& argv,
                                                             const std::vector<std::string>& extra_env = {},
                                                             Capture capture = Capture::Stdout);
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;
  ~SpawnedProcess();

  pid_t pid() const { return m_pid; }
  // The next line of output, or an error when none came before the deadline or the output ended.
  core::Result<std::string> read_line(std::chrono::milliseconds timeout);
  // Reads lines until one contains `marker`, recording every "control NAME X Y W H" seen on the way.
  core::Result<void> wait_for(std::string_view marker, std::chrono::milliseconds timeout);
  std::optional<ScreenBox> control(const std::string& name) const;

  void suspend();  // SIGSTOP: the process stops answering anything
  void resume();   // SIGCONT
  // The exit status once the process has ended (-1 when a signal ended it), or nothing when it still
  // runs at the deadline.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout);

 private:
  SpawnedProcess(pid_t pid, int output) : m_pid(pid), m_output(output) {}

  pid_t m_pid;
  int m_output;
  bool m_reaped = false;
  int m_status = 0;
  std::string m_buffer;
  std::map<std::string, ScreenBox> m_controls;
};

// The GTK3 fixture window, started and waited for until it has reported its controls; with
// {"--web", fixture_page_url()} it shows the fixture page in a WebKit view instead.
core::Result<std::unique_ptr<SpawnedProcess>> launch_fixture_app(const std::vector<std::string>& args = {});
// The GTK 4 fixture window, when it was built (GTK 4 development files present).
core::Result<std::unique_ptr<SpawnedProcess>> launch_gtk4_fixture_app();
// The fixture's web page (file:// address) for browsers.
std::string fixture_page_url();

}  // namespace tarnwick::test
