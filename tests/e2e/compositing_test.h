#pragma once
// The base of the whole-program tests that run on a desktop without a compositing manager and on one
// with xcompmgr, started before the program. Brings in Xlib (through compositing.h), whose macros clash
// with other headers: include it last.

#include <gtest/gtest.h>

#include <memory>

#include "tests/e2e/signed_in_test.h"
#include "tests/support/compositing.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {

class SignedInOnEitherDesktopTest : public SignedInWithFixtureTest, public testing::WithParamInterface<Compositor> {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(has_display(), "a display");
    auto started = start_compositor(GetParam());
    ASSERT_TRUE(started) << started.error().message;
    compositor = std::move(*started);
    SignedInWithFixtureTest::SetUp();
  }

  std::unique_ptr<SpawnedProcess> compositor;  // null without a compositing manager
};

}  // namespace tarnwick::test
