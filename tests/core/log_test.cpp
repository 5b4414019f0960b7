#include "core/log.h"

#include <gtest/gtest.h>

#include "core/thread.h"

namespace tarnwick::core::log {
namespace {

TEST(Log, EachLineCarriesTheNameOfTheThreadThatWroteIt) {
  CapturedLog captured;
  write("on the test's thread");
  auto thread = spawn_thread("log-writer", [] { write("from a named thread"); });
  ASSERT_TRUE(thread);
  thread->join();
  const std::vector<std::string> lines = captured.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[main] on the test's thread");
  EXPECT_EQ(lines[1], "[log-writer] from a named thread");
}

}  // namespace
}  // namespace tarnwick::core::log
