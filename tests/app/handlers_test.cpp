#include "app/handlers.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "auth/account.h"
#include "commands/settings_state.h"
#include "commands/shell_services.h"
#include "core/manual_clock.h"
#include "description/app_accessibility.h"
#include "overlay/overlays.h"
#include "session/capture_services.h"
#include "session/recorder.h"
#include "system/fake/fake_services.h"
#include "tests/framework/bridge_test_app.h"

namespace tarnwick::app {
namespace {

using framework::bridge_testing::BridgeApp;

// The tray and the two shortcuts against a signed-out program on the fake desktop.
struct ProgramHandlers : ::testing::Test {
  ProgramHandlers() {
    fakes.displays->set_displays(
        {system::fake::FakeDisplayProvider::display(1, {0, 0, 1920, 1080}, 1.0, true, "Display 1")});
    test.open("main");
    app.manage(recorder);
    app.manage(std::make_shared<commands::SettingsState>(commands::Settings{}, std::nullopt));
    app.manage(
        std::make_shared<commands::ShellServices>(commands::ShellServices{account, fakes.services, nullptr, nullptr}));
    for (const char* event : {"app:sign-in-required", "app:save-requested", "app:error", "app:state"}) {
      app.listen(event, [this, event](const core::json::Value&) { events.push_back(event); });
    }
  }
  session::RecorderPhase phase() const { return recorder->snapshot().phase; }
  void press(const char* key, framework::ShortcutState state = framework::ShortcutState::Pressed) {
    framework::Shortcut shortcut;
    shortcut.key = key;
    on_global_shortcut(app, shortcut, state);
    test.backend->drain();
  }
  void choose(const char* id) {
    on_tray_menu_event(app, framework::MenuEvent{id});
    test.backend->drain();
  }

  BridgeApp test = BridgeApp::build();
  framework::AppHandle app = test.handle();
  system::fake::FakeServices fakes = system::fake::make_fake_services();
  core::ManualClock clock;
  std::shared_ptr<auth::Account> account = std::make_shared<auth::Account>(
      auth::AccountServices{fakes.secrets, fakes.http, fakes.url_opener, fakes.environment, nullptr, &clock});
  session::CaptureServices capture = session::CaptureServices::from(fakes.services, clock, account);
  std::shared_ptr<session::Recorder> recorder =
      std::make_shared<session::Recorder>(capture, overlay::Overlays{app, clock, fakes.windows, nullptr});
  std::vector<std::string> events;
};

TEST_F(ProgramHandlers, TheStartShortcutWhileSignedOutShowsTheMainWindowAndAsksForASignIn) {
  test.backend->window("main")->visible = false;
  press("3", framework::ShortcutState::Released);
  EXPECT_TRUE(events.empty()) << "a release does nothing";
  press("3");
  EXPECT_EQ(events, (std::vector<std::string>{"app:sign-in-required"}));
  EXPECT_TRUE(test.backend->window("main")->visible);
  EXPECT_EQ(phase(), session::RecorderPhase::Idle);
}

// On a display whose clicks can't be recorded, the shortcut's start says so in the main window, as the
// other start errors are shown.
TEST_F(ProgramHandlers, TheStartShortcutWithoutAWorkingClickMonitorSaysWhyInTheMainWindow) {
  account->current_session().install(auth::AuthSession{});
  ASSERT_TRUE(fakes.clicks->start([](const system::ClickPress&) {}));
  fakes.clicks->stop();
  std::vector<core::json::Value> errors;
  app.listen("app:error", [&](const core::json::Value& payload) { errors.push_back(payload); });
  test.backend->window("main")->visible = false;
  press("3");
  EXPECT_EQ(errors, std::vector<core::json::Value>{"Clicks can't be recorded on this display."});
  EXPECT_TRUE(test.backend->window("main")->visible);
  EXPECT_EQ(phase(), session::RecorderPhase::Idle);
}

TEST_F(ProgramHandlers, SaveShortcutAndMenuItemsLeaveAnIdleRecorderIdle) {
  press("4");
  press("5");
  for (const char* id : {"save", "Save", "steps", "pause", "resume", "discard", "unknown"}) choose(id);
  EXPECT_EQ(phase(), session::RecorderPhase::Idle);
  for (const std::string& event : events) EXPECT_NE(event, "app:save-requested");
}

TEST_F(ProgramHandlers, OpenBringsTheMainWindowForward) {
  test.backend->window("main")->visible = false;
  choose("open");
  EXPECT_TRUE(test.backend->window("main")->visible);
}

// However the loop ends (the tray's quit, a restart for an update), a capture still running must not
// leave the desktop's accessibility setting switched on.
TEST_F(ProgramHandlers, TheEndOfTheLoopPutsTheDesktopAccessibilitySettingBack) {
  ASSERT_TRUE(capture.app_accessibility->activate_app_accessibility(4242));  // the setting starts off
  on_run_event(app, framework::RunEvent{framework::RunEventKind::ExitRequested, false, 0});
  EXPECT_EQ(fakes.accessibility->switch_writes(), std::deque<bool>{true});
  on_run_event(app, framework::RunEvent{framework::RunEventKind::Exit, false, 0});
  EXPECT_EQ(fakes.accessibility->switch_writes(), (std::deque<bool>{true, false}));
}

}  // namespace
}  // namespace tarnwick::app
