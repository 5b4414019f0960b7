// The real program, signed out, on the test desktop: what a user sees when they press the shortcut
// before signing in.

#include <gtest/gtest.h>

#include <chrono>

#include "tests/e2e/desktop_input.h"
#include "tests/e2e/page_reader.h"
#include "tests/e2e/program_under_test.h"
#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

TEST(SignedOutProgram, CaptureShortcutShowsTheMainWindowAskingToSignIn) {
  TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
  ProgramHome home;
  ASSERT_TRUE(home.keyring_cleared());
  auto program = home.start_program();
  ASSERT_TRUE(program) << program.error().message;
  const PageReader page((*program)->pid());

  // Closed, the main window only hides; the shortcut must bring it back.
  auto window = main_window();
  ASSERT_TRUE(window);
  ASSERT_TRUE(request_close(window->id));
  ASSERT_TRUE(eventually([] { return !main_window_viewable(); })) << "the main window did not hide";
  EXPECT_FALSE(page.find("dialog", "Sign in"));

  ASSERT_TRUE(press_keys("super+alt+3"));
  // The page opens this dialog on "app:sign-in-required" and on nothing else.
  EXPECT_TRUE(eventually([&] { return main_window_viewable() && page.find("dialog", "Sign in"); })) << page.describe();
  EXPECT_TRUE(page.find("push button", "Sign in with browser")) << page.describe();
}

}  // namespace
}  // namespace tarnwick::test
