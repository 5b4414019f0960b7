#include "system/processes.h"

#include <gtest/gtest.h>

#include "system/fake/fake_processes.h"

namespace tarnwick::system {
namespace {

TEST(StartOwnProgramAgain, StartsTheExecutableWithTheLaunchsArgumentsAfterTheFirst) {
  fake::FakeProcesses processes;
  processes.set_own_launch({{"tarnwick-desktop", "--flag", "tarnwick://x"}, "/home/u"}, "/opt/t/tarnwick-desktop");
  ASSERT_TRUE(start_own_program_again(processes));
  ASSERT_EQ(processes.started().size(), 1u);
  EXPECT_EQ(processes.started()[0].program, "/opt/t/tarnwick-desktop");
  EXPECT_EQ(processes.started()[0].arguments, (std::vector<std::string>{"--flag", "tarnwick://x"}));
  EXPECT_FALSE(processes.started()[0].quiet);
}

TEST(StartOwnProgramAgain, FailsWithoutAPathOrWhenTheStartFails) {
  fake::FakeProcesses processes;
  EXPECT_EQ(start_own_program_again(processes).error().message, "restart: the program's path is unknown");
  processes.set_own_launch({{"t"}, "/"}, "/opt/t/t");
  processes.fail_with("could not start /opt/t/t: Permission denied");
  EXPECT_EQ(start_own_program_again(processes).error().message, "restart: could not start /opt/t/t: Permission denied");
  EXPECT_TRUE(processes.started().empty());
}

}  // namespace
}  // namespace tarnwick::system
