// A child process of a test ends with its owner, and so does what it started: a program under test
// left running would answer the next test's launch as its first instance.

#include "tests/support/spawned_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/eventually.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Whether `pid` still runs (a zombie that nobody has reaped yet has ended).
bool still_runs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_text, name, state;
  return stat >> pid_text >> name >> state && state != "Z";
}

// The pid the child prints on its first line.
pid_t printed_pid(SpawnedProcess& process) {
  auto line = process.read_line(10s);
  return line ? static_cast<pid_t>(std::stoi(*line)) : 0;
}

struct OwnerEnd {
  const char* name;
  const char* script;    // starts a sleep in the background and prints its pid
  bool child_has_ended;  // the shell has ended and been reaped before its owner goes
};

TEST(SpawnedProcessOwner, EndingTheOwnerEndsWhatTheChildStarted) {
  const OwnerEnd cases[] = {
      {"the child still runs", "sleep 600 >/dev/null & echo $!; wait", false},
      {"the child has ended", "sleep 600 >/dev/null & echo $!", true},
  };
  for (const OwnerEnd& end : cases) {
    SCOPED_TRACE(end.name);
    auto shell = SpawnedProcess::start({"/bin/sh", "-c", end.script});
    ASSERT_TRUE(shell) << shell.error().message;
    const pid_t sleeper = printed_pid(**shell);
    ASSERT_GT(sleeper, 0);
    if (end.child_has_ended) {
      ASSERT_EQ((*shell)->wait_exit(10s), 0);
    }
    ASSERT_TRUE(still_runs(sleeper));
    shell->reset();
    EXPECT_TRUE(eventually([&] { return !still_runs(sleeper); })) << "the sleep outlived its owner";
  }
}

TEST(SpawnedProcessOwner, TheChildEndsWhenTheTestIsKilled) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // A stand-in for the test that ctest kills at its time-out: it starts a child and is killed.
  const pid_t test = fork();
  if (test == 0) {
    close(pipe_ends[0]);
    auto child = SpawnedProcess::start({"/bin/sleep", "600"});
    const pid_t pid = child ? (*child)->pid() : 0;
    if (write(pipe_ends[1], &pid, sizeof pid) != sizeof pid) _exit(1);
    pause();
    _exit(0);
  }
  close(pipe_ends[1]);
  pid_t child = 0;
  const bool told = read(pipe_ends[0], &child, sizeof child) == sizeof child;
  close(pipe_ends[0]);
  kill(test, SIGKILL);
  waitpid(test, nullptr, 0);
  ASSERT_TRUE(told && child > 0) << "the stand-in started no child";
  EXPECT_TRUE(eventually([&] { return !still_runs(child); })) << "the child outlived the killed test";
}

}  // namespace
}  // namespace tarnwick::test
