#include "tests/e2e/adopted_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/eventually.h"

namespace tarnwick::test {
namespace {

// The parent's id from /proc/PID/stat: the fields after the command's closing parenthesis are the
// state, then the parent.
std::optional<pid_t> parent_of(const std::filesystem::path& process_folder) {
  std::ifstream in(process_folder / "stat");
  std::stringstream text;
  text << in.rdbuf();
  const std::string stat = text.str();
  const auto end_of_name = stat.rfind(')');
  if (end_of_name == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(end_of_name + 1));
  char state = 0;
  pid_t parent = 0;
  if (!(fields >> state >> parent)) return std::nullopt;
  return parent;
}

std::optional<pid_t> child_running(const std::filesystem::path& executable) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (parent_of(entry.path()) != getpid()) continue;
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path() / "exe", unreadable) == executable)
      return static_cast<pid_t>(std::stol(name));
  }
  return std::nullopt;
}

}  // namespace

core::Result<void> AdoptedProcess::adopt_orphans() {
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return core::Error::from_errno("cannot adopt orphaned processes");
  return core::ok();
}

core::Result<std::unique_ptr<AdoptedProcess>> AdoptedProcess::find(const std::filesystem::path& executable,
                                                                   std::chrono::milliseconds timeout) {
  std::optional<pid_t> found;
  if (!eventually([&] { return (found = child_running(executable)).has_value(); }, timeout))
    return core::Error("no child process runs " + executable.string());
  return std::unique_ptr<AdoptedProcess>(new AdoptedProcess(*found));
}

AdoptedProcess::~AdoptedProcess() {
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
}

}  // namespace tarnwick::test
