// The shipped program is its own accessibility helper: started in the helper mode, each build of it
// (the program, and the update test's installed release and the newer one it updates to) answers
// the first exchange as a helper of this build. An update that replaces the executable therefore
// replaces the helper with it.

#include <gtest/gtest.h>

#include "system/linux/accessibility_helper_process.h"

namespace tarnwick::test {
namespace {

TEST(OwnHelper, EachBuildOfTheProgramIsItsOwnHelper) {
  for (const char* program : {TARNWICK_DESKTOP_PROGRAM, TARNWICK_UPDATE_FIXTURE, TARNWICK_UPDATE_FIXTURE_NEXT}) {
    SCOPED_TRACE(program);
    auto helper = system::linux_impl::AccessibilityHelperProcess::start(program);
    EXPECT_TRUE(helper) << helper.error().message;
  }
}

}  // namespace
}  // namespace tarnwick::test
