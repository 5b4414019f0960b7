// The real program on a desktop that lacks a service it uses, or where another program holds its
// shortcut: it starts, keeps running and says what it could not do where the desktop lets it.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "core/json.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/key_grab.h"
#include "tests/e2e/private_session_bus.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

#include <X11/Xlib.h>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

std::optional<core::json::Value> read_settings(const ProgramHome& home) {
  std::ifstream in(home.settings_file(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = core::json::parse_strict(text.str());
  if (!parsed) return std::nullopt;
  return *parsed;
}

// Closed, the main window only hides; something must bring it back.
void hide_main_window() {
  auto window = main_window();
  ASSERT_TRUE(window) << describe_windows();
  ASSERT_TRUE(request_close(window->id));
  ASSERT_TRUE(eventually([] { return !main_window_viewable(); })) << "the main window did not hide";
}

TEST(DesktopServiceFaults, WithoutAnAccessibilityBusTheProgramStartsAndAnswersItsLaunches) {
  TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
  ProgramHome home;
  // Neither the session bus's launcher nor the named address gives a bus that answers.
  auto bus = PrivateSessionBus::start();
  ASSERT_TRUE(bus) << bus.error().message;
  home.set_program_environment({"DBUS_SESSION_BUS_ADDRESS=" + (*bus)->address(),
                                "AT_SPI_BUS_ADDRESS=" + unreachable_bus_address(home.folder())});
  auto program = home.start_program(ProgramHome::StartedWhen::WindowShows);
  ASSERT_TRUE(program) << program.error().message;
  // The fault holds: nothing of the program's reaches the desktop's accessibility bus.
  EXPECT_TRUE(PageReader((*program)->pid()).elements().empty());

  hide_main_window();
  // Signed out, the capture shortcut brings the window back to ask for a sign-in.
  ASSERT_TRUE(press_keys("super+alt+3"));
  EXPECT_TRUE(eventually([] { return main_window_viewable(); }, page_limit)) << describe_windows();

  hide_main_window();
  auto linked = home.launch_again({"tarnwick://record"});
  ASSERT_TRUE(linked) << linked.error().message;
  EXPECT_EQ(*linked, 0);
  EXPECT_TRUE(eventually([] { return main_window_viewable(); }, page_limit)) << describe_windows();
  EXPECT_FALSE((*program)->wait_exit(0ms)) << "the program ended";
}

// A later launch needs nothing of the desktop but the running program's socket: it hands its link over
// before it would open a window, so it does so also where it could open none.
TEST(DesktopServiceFaults, ALaterLaunchWithoutADisplayStillHandsItsLinkOver) {
  TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
  ProgramHome home;
  auto program = home.start_program();
  ASSERT_TRUE(program) << program.error().message;

  hide_main_window();
  auto linked = home.launch_again({"tarnwick://record"}, {"DISPLAY="});
  ASSERT_TRUE(linked) << linked.error().message;
  EXPECT_EQ(*linked, 0);
  EXPECT_TRUE(eventually([] { return main_window_viewable(); }, page_limit)) << describe_windows();
}

// The test desktop has no tray host (no StatusNotifier watcher): the icon has nowhere to show, and
// hiding and showing it is still only a setting.
TEST(DesktopServiceFaults, WithoutATrayHostTheTraySettingStillTurnsBothWays) {
  TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
  auto started = SignedInDesktop::start();
  ASSERT_TRUE(started) << started.error().message;
  auto& desktop = **started;
  ASSERT_TRUE(press_button(desktop.page(), "Settings"));
  const char* toggle_name = "Show tray icon";
  for (const bool shown : {false, true}) {
    std::optional<PageElement> toggle;
    ASSERT_TRUE(eventually([&] { return (toggle = desktop.page().find("toggle button", toggle_name)).has_value(); },
                           page_limit))
        << desktop.page().describe();
    ASSERT_NE(toggle->checked, shown);
    ASSERT_TRUE(click_at(toggle->box.center_x(), toggle->box.center_y()));
    std::optional<core::json::Value> file;
    EXPECT_TRUE(eventually([&] {
      file = read_settings(desktop.home());
      return file && (*file)["showTrayIcon"] == shown;
    })) << (file ? core::json::write(*file) : "no settings file");
  }
  EXPECT_FALSE(desktop.program().wait_exit(0ms)) << "the program ended";
}

TEST(DesktopServiceFaults, AShortcutHeldByAnotherProgramIsReportedAndTheProgramStarts) {
  TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
  auto other = KeyGrab::grab("3", Mod4Mask | Mod1Mask);
  ASSERT_TRUE(other) << other.error().message;
  ProgramHome home;
  home.keep_program_errors();
  auto program = home.start_program();
  ASSERT_TRUE(program) << program.error().message;
  const std::string reported =
      "global shortcut super+alt+3 not registered: shortcut super+alt+3 is already taken by another application";
  EXPECT_TRUE(eventually([&] { return home.program_errors().find(reported) != std::string::npos; }))
      << home.program_errors();

  // The press goes to the program that holds the combination; ours does nothing with it.
  hide_main_window();
  ASSERT_TRUE(press_keys("super+alt+3"));
  EXPECT_TRUE(eventually([&] { return (*other)->take_press(); })) << "the other program got no press";
  EXPECT_FALSE(main_window_viewable());
  // The other shortcut was still taken, and the program still answers a launch.
  EXPECT_EQ(home.program_errors().find("super+alt+4 not registered"), std::string::npos) << home.program_errors();
  auto again = home.launch_again({});
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(*again, 0);
  EXPECT_TRUE(eventually([] { return main_window_viewable(); })) << describe_windows();
}

}  // namespace
}  // namespace tarnwick::test
