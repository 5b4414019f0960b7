// The plugins on the real desktop, in a process of their own (plugin_probe_main.cpp): a second launch
// hands its link over and exits 0, the first emits it as "deep-link://new-url"; xdotool's Super+Alt+3
// reaches the shortcut handler; the tray icon is made with no tray host running.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

extern char** environ;

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Runs `argv` to its end; its exit status, or -1.
int run_to_end(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (auto& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Reads lines until one starts with `prefix`; the line, or the error.
core::Result<std::string> line_starting(SpawnedProcess& process, const std::string& prefix) {
  for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;) {
    auto line = process.read_line(20s);
    if (!line) return line.error();
    if (line->rfind(prefix, 0) == 0) return *line;
  }
  return core::Error("no line starting with " + prefix);
}

TEST(PluginsOnDesktop, SecondLaunchLinkShortcutAndTray) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  TARNWICK_NEEDS(std::getenv("XDG_RUNTIME_DIR") != nullptr, "a runtime folder");
  auto first = SpawnedProcess::start({TARNWICK_PLUGIN_PROBE, "tarnwick://auth?state=first"});
  ASSERT_TRUE(first) << first.error().message;
  auto tray = line_starting(**first, "TRAY ");
  ASSERT_TRUE(tray) << tray.error().message;
  EXPECT_EQ(*tray, "TRAY probe-tray");
  // Its own link, kept until setup listened.
  auto own = line_starting(**first, "DEEP-LINK ");
  ASSERT_TRUE(own) << own.error().message;
  EXPECT_EQ(*own, "DEEP-LINK [\"tarnwick://auth?state=first\"]");
  ASSERT_TRUE(line_starting(**first, "READY"));

  EXPECT_EQ(run_to_end({TARNWICK_PLUGIN_PROBE, "tarnwick://record"}), 0);
  auto handed = line_starting(**first, "DEEP-LINK ");
  ASSERT_TRUE(handed) << handed.error().message;
  EXPECT_EQ(*handed, "DEEP-LINK [\"tarnwick://record\"]");
  auto second = line_starting(**first, "SECOND-LAUNCH ");
  ASSERT_TRUE(second);
  EXPECT_NE(second->find("\"tarnwick://record\""), std::string::npos);

  ASSERT_EQ(run_to_end({"xdotool", "key", "super+alt+3"}), 0);
  auto pressed = line_starting(**first, "SHORTCUT ");
  ASSERT_TRUE(pressed) << pressed.error().message;
  EXPECT_EQ(*pressed, "SHORTCUT super+alt+3 pressed");
  auto released = line_starting(**first, "SHORTCUT ");
  ASSERT_TRUE(released);
  EXPECT_EQ(*released, "SHORTCUT super+alt+3 released");
}

}  // namespace
}  // namespace tarnwick::test
