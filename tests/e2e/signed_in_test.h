#pragma once
// The base of the whole-program tests that begin with the program signed in, and of those that also
// click on the fixture application beside it.

#include <gtest/gtest.h>

#include <memory>

#include "tests/e2e/signed_in_desktop.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {

class SignedInTest : public testing::Test {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
    auto started = SignedInDesktop::start(desktop_set_up());
    ASSERT_TRUE(started) << started.error().message;
    desktop = std::move(*started);
  }

  // What a test changes on the desktop before the program first starts.
  virtual DesktopSetUp desktop_set_up() { return {}; }

  std::unique_ptr<SignedInDesktop> desktop;
};

class SignedInWithFixtureTest : public SignedInTest {
 protected:
  void SetUp() override {
    SignedInTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto launched = launch_fixture_app();
    ASSERT_TRUE(launched) << launched.error().message;
    fixture = std::move(*launched);
  }

  std::unique_ptr<SpawnedProcess> fixture;
};

}  // namespace tarnwick::test
