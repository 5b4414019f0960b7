// The accessibility helper and the program as one build. The helper is the running program's own
// executable, so an update, which replaces the executable, replaces the helper with it, and a program
// still running the old build keeps starting helpers of its own build. The first exchange refuses a
// helper, or a program, of another build with a text that says so.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "system/linux/accessibility_helper_process.h"
#include "system/linux/accessibility_helper_protocol.h"
#include "system/linux/atspi_accessibility.h"
#include "tests/support/spawned_process.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace tarnwick::system::linux_impl {
namespace {

using namespace std::chrono_literals;

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

// The file a process runs; /proc names it even once it has been replaced.
std::optional<FileIdentity> image_of(pid_t pid) { return identity_of("/proc/" + std::to_string(pid) + "/exe"); }

// The next "helper PID" line of the host.
std::optional<pid_t> next_helper(test::SpawnedProcess& host) {
  auto line = host.read_line(20s);
  int pid = 0;
  if (!line || std::sscanf(line->c_str(), "helper %d", &pid) != 1 || pid <= 0) return std::nullopt;
  return pid;
}

// What an update does to the program's file: the new release goes beside it and is renamed over it.
void install_release(const std::filesystem::path& program, const std::string& release_mark) {
  const std::filesystem::path written = program.string() + ".new";
  std::filesystem::copy_file(TARNWICK_HELPER_HOST, written);
  std::ofstream(written, std::ios::binary | std::ios::app) << release_mark;
  std::filesystem::permissions(written, std::filesystem::perms::owner_all);
  std::filesystem::rename(written, program);
}

TEST(AccessibilityHelper, IsTheRunningProgramSoAnUpdateReplacesItToo) {
  test::TempFolder folder;
  const auto program = folder / "tarnwick-desktop";
  install_release(program, "release 1");
  const auto old_release = identity_of(program);
  ASSERT_TRUE(old_release);

  auto old_program = test::SpawnedProcess::start({program.string()});
  ASSERT_TRUE(old_program) << old_program.error().message;
  const auto first = next_helper(**old_program);
  ASSERT_TRUE(first);
  EXPECT_EQ(image_of(*first), old_release) << "the helper is not the program's own file";

  install_release(program, "release 2");
  const auto new_release = identity_of(program);
  ASSERT_TRUE(new_release);
  ASSERT_NE(new_release, old_release);

  // Until it restarts, the old program's helpers are of its own build, not the file now in its place.
  ASSERT_EQ(kill((*old_program)->pid(), SIGUSR1), 0);
  const auto second = next_helper(**old_program);
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first);
  EXPECT_EQ(image_of(*second), old_release);

  // Restarted, the program runs the new release, and so does its helper.
  auto new_program = test::SpawnedProcess::start({program.string()});
  ASSERT_TRUE(new_program) << new_program.error().message;
  const auto third = next_helper(**new_program);
  ASSERT_TRUE(third);
  EXPECT_EQ(image_of(*third), new_release);
}

TEST(AccessibilityHelper, AHelperOfAnotherBuildFailsAtTheFirstExchange) {
  AtspiAccessibility accessibility{TARNWICK_OTHER_VERSION_HELPER};
  const std::string expected = "the accessibility helper is another version of the program (protocol " +
                               std::to_string(helper::protocol_version + 1) + ", this program speaks " +
                               std::to_string(helper::protocol_version) + ")";
  // Every run, not only the first: the program never goes on with it.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    bool asked = false;
    const auto ran = accessibility.run([&](AccessibilitySession&) { asked = true; });
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().code, core::ErrorCode::Unavailable);
    EXPECT_EQ(ran.error().message, expected);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(accessibility.helper_process_id());
  }
}

// This build's helper, started by hand with the program's end of its socket.
class RawHelper {
 public:
  RawHelper() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[1], 3);
    std::string program = TARNWICK_ACCESSIBILITY_HELPER;
    std::string argument = accessibility_helper_argument;
    char* argv[] = {program.data(), argument.data(), nullptr};
    if (posix_spawn(&m_pid, program.c_str(), &files, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&files);
    close(ends[1]);
    m_socket = ends[0];
  }
  ~RawHelper() {
    close(m_socket);
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  RawHelper(const RawHelper&) = delete;
  RawHelper& operator=(const RawHelper&) = delete;

  int socket() const { return m_socket; }
  bool started() const { return m_pid > 0; }

 private:
  pid_t m_pid = -1;
  int m_socket = -1;
};

// A program of another build meeting this build's helper: the helper answers only the first exchange,
// with its own version, and then ends.
TEST(AccessibilityHelper, ServesOnlyAProgramOfItsOwnBuild) {
  struct Case {
    const char* what;
    std::string first_message;
    bool greets;
  } cases[] = {
      {"a program of another build", helper::hello_message(helper::protocol_version + 1), true},
      {"a request before the first exchange",
       helper::Writer().u8(static_cast<std::uint8_t>(helper::Operation::Begin)).bytes(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawHelper raw;
    ASSERT_TRUE(raw.started());
    const auto deadline = [] { return std::chrono::steady_clock::now() + 20s; };
    ASSERT_TRUE(helper::send_message(raw.socket(), c.first_message, deadline()));
    if (c.greets) {
      const auto answer = helper::receive_message(raw.socket(), deadline());
      ASSERT_TRUE(answer) << answer.error().message;
      EXPECT_EQ(helper::hello_version(*answer), helper::protocol_version);
    }
    const auto after = helper::receive_message(raw.socket(), deadline());
    ASSERT_FALSE(after) << "the helper answered";
    EXPECT_EQ(after.error().code, core::ErrorCode::Unavailable) << "the helper did not end: " << after.error().message;
  }
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
