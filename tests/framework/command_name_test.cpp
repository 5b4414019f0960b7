#include "framework/command_name.h"

#include <gtest/gtest.h>

namespace tarnwick::framework {
namespace {

TEST(FrameworkCommandName, SplitsModuleAndCommandAndWritesThemBack) {
  auto name = parse_framework_command("plugin:opener|open_url");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->module, "opener");
  EXPECT_EQ(name->command, "open_url");
  EXPECT_EQ(framework_command(name->module, *name->command), "plugin:opener|open_url");

  auto bare = parse_framework_command("plugin:deep-link");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->module, "deep-link");
  EXPECT_FALSE(bare->command);
  EXPECT_EQ(parse_framework_command("plugin:a|b|c")->command, "b|c");
  EXPECT_FALSE(parse_framework_command("snapshot"));
  EXPECT_FALSE(parse_framework_command("Plugin:opener|open_url"));
}

}  // namespace
}  // namespace tarnwick::framework
