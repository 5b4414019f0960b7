#pragma once
// What a real-backend test does when a facility of the test desktop (display, session bus, keyring,
// fixture, browser) is missing. Inside scripts/with-test-env, which says so in TARNWICK_TEST_DESKTOP,
// the desktop is meant to have everything, so a missing facility fails the test; run by hand outside
// it, the test skips. These are the only skips the test tree has.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace tarnwick::test {

inline bool inside_test_desktop() {
  const char* flag = std::getenv("TARNWICK_TEST_DESKTOP");
  return flag != nullptr && std::strcmp(flag, "1") == 0;
}

inline bool has_display() { return std::getenv("DISPLAY") != nullptr; }
inline bool has_session_bus() { return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr; }

}  // namespace tarnwick::test

// In a test body or SetUp: fails or skips (see above) unless `available`; `what` names the facility.
#define TARNWICK_NEEDS(available, what)                                                          \
  do {                                                                                           \
    if (!(available)) {                                                                          \
      if (::tarnwick::test::inside_test_desktop()) FAIL() << "the test desktop has no " << what; \
      GTEST_SKIP() << "needs " << what << " (run it inside scripts/with-test-env)";              \
    }                                                                                            \
  } while (false)
