#include "system/linux/posix_processes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace tarnwick::system::linux_impl {
namespace {

TEST(PosixProcesses, KnowsItsOwnLaunchAndReportsAProgramThatCantStart) {
  PosixProcesses processes;
  const std::string executable = processes.own_executable();
  EXPECT_EQ(std::filesystem::path(executable).filename(), "tarnwick_system_linux_tests");
  const ProcessLaunch launch = processes.own_launch();
  ASSERT_FALSE(launch.arguments.empty());
  EXPECT_EQ(std::filesystem::path(launch.arguments[0]).filename(), "tarnwick_system_linux_tests");
  EXPECT_EQ(launch.working_directory, std::filesystem::current_path().string());

  auto missing = processes.start_detached({"/nonexistent/program", {}, false});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "could not start /nonexistent/program: No such file or directory");
  EXPECT_TRUE(processes.start_detached({"/bin/true", {"ignored"}, false}));
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
