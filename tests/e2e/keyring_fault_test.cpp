// The real program on a desktop whose keyring is locked, or has no keyring at all: at start it is signed
// out without a word and keeps the stored session for a later start; a sign-in still signs the user in,
// only for this run.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/locked_keyring.h"
#include "tests/e2e/private_session_bus.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {
namespace {

// One way for the keyring to fail, begun and ended around a part of a test.
class KeyringFault {
 public:
  virtual ~KeyringFault() = default;
  virtual core::Result<void> begin(ProgramHome& home) = 0;
  virtual void end(ProgramHome& home) = 0;
};

class LockedKeyringFault final : public KeyringFault {
 public:
  core::Result<void> begin(ProgramHome&) override {
    auto locked = LockedKeyring::lock();
    if (!locked) return locked.error();
    m_locked = std::move(*locked);
    return core::ok();
  }
  void end(ProgramHome&) override { m_locked.reset(); }

 private:
  std::unique_ptr<LockedKeyring> m_locked;
};

// A session bus without the Secret Service; the accessibility bus stays the test desktop's, so that the
// page can still be read.
class AbsentKeyringFault final : public KeyringFault {
 public:
  core::Result<void> begin(ProgramHome& home) override {
    auto accessibility = accessibility_bus_address();
    if (!accessibility) return accessibility.error();
    auto bus = PrivateSessionBus::start();
    if (!bus) return bus.error();
    m_bus = std::move(*bus);
    home.set_program_environment(
        {"DBUS_SESSION_BUS_ADDRESS=" + m_bus->address(), "AT_SPI_BUS_ADDRESS=" + *accessibility});
    return core::ok();
  }
  void end(ProgramHome& home) override {
    home.set_program_environment({});
    m_bus.reset();
  }

 private:
  std::unique_ptr<PrivateSessionBus> m_bus;
};

class KeyringFaults : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
    if (GetParam() == "locked")
      fault = std::make_unique<LockedKeyringFault>();
    else
      fault = std::make_unique<AbsentKeyringFault>();
  }

  std::unique_ptr<KeyringFault> fault;
};

TEST_P(KeyringFaults, AtStartTheProgramIsSignedOutAndKeepsTheStoredSession) {
  auto started = SignedInDesktop::start();
  ASSERT_TRUE(started) << started.error().message;
  auto& desktop = **started;

  ASSERT_TRUE(fault->begin(desktop.home()));
  auto faulty_start = desktop.restart_signed_out();
  fault->end(desktop.home());
  ASSERT_TRUE(faulty_start) << faulty_start.error().message;

  // The record was not thrown away for being out of reach: the next start signs in from it.
  auto restarted = desktop.restart();
  EXPECT_TRUE(restarted) << restarted.error().message;
}

TEST_P(KeyringFaults, AtSignInTheUserIsSignedInForThisRunOnly) {
  auto started = SignedInDesktop::start(
      {.program_environment = {}, .before_start = [&](ProgramHome& home) { return fault->begin(home); }});
  // Signed in: the home page shows.
  ASSERT_TRUE(started) << started.error().message;
  auto& desktop = **started;
  fault->end(desktop.home());

  auto restarted = desktop.restart_signed_out();
  EXPECT_TRUE(restarted) << restarted.error().message;
}

INSTANTIATE_TEST_SUITE_P(LockedOrAbsent, KeyringFaults, testing::Values("locked", "absent"),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
}  // namespace tarnwick::test
