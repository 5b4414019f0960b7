#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>

#include "description/app_accessibility.h"
#include "overlay/overlay_slots.h"
#include "session/browser_activation.h"
#include "session/record_armed.h"
#include "session/start_errors.h"
#include "system/fake/fake_click_source.h"
#include "tests/session/recorder_fixture.h"

namespace tarnwick::session {
namespace {

using namespace std::chrono_literals;
using testing::RecorderTest;

class CaptureStart : public RecorderTest {
 protected:
  void TearDown() override { clear_record_armed(); }
};

TEST_F(CaptureStart, ChecksRunInOrderAndAFailureChangesNothing) {
  struct Case {
    const char* name;
    bool signed_in;
    bool accessibility;
    bool screen_recording;
    bool display_present;
    bool already_running;
    bool random_source_fails;
    const char* error;
  };
  const Case cases[] = {
      {"signed out, no permissions, no display, running", false, false, false, false, true, true, "not_signed_in"},
      {"no accessibility while running", true, false, true, true, true, true, "missing_permissions"},
      {"no screen recording", true, true, false, false, false, false, "missing_permissions"},
      {"display gone while running", true, true, true, false, true, true, "Display not found"},
      {"already running", true, true, true, true, true, false, "A capture is already running"},
      {"already running, no randomness", true, true, true, true, true, true, "A capture is already running"},
      {"no randomness", true, true, true, true, false, true, "no randomness"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    account->current_session().install(auth::AuthSession{});
    fakes.permissions->set_accessibility(true);
    fakes.permissions->set_screen_recording(true);
    fakes.displays->set_displays({system::fake::FakeDisplayProvider::display(1, {0, 0, 1920, 1080}, 1.0, true)});
    if (c.already_running) start_display_capture();
    if (!c.signed_in) account->current_session().clear();
    fakes.permissions->set_accessibility(c.accessibility);
    fakes.permissions->set_screen_recording(c.screen_recording);
    if (!c.display_present) fakes.displays->set_displays({});
    crypto->fail = c.random_source_fails;
    arm_record();
    const RecorderSnapshot before = recorder->snapshot();
    const int preparations = fakes.accessibility->preparations();
    events.clear();

    auto started = recorder->start(geometry::DisplayTarget{1});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message, c.error);
    EXPECT_EQ(recorder->snapshot(), before);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(record_armed()) << "only a successful start disarms";
    EXPECT_EQ(app.get_window("countdown").has_value(), c.already_running) << "only the running capture's";
    EXPECT_EQ(fakes.capture->keepers(), c.already_running ? 1 : 0);
    EXPECT_EQ(fakes.accessibility->preparations(), preparations);
    crypto->fail = false;
  }
}

// Without a working click monitor a capture would count down, show its border and record nothing: the
// start fails instead, after the session and permission checks, and changes nothing.
TEST_F(CaptureStart, WithoutAWorkingClickMonitorTheStartFailsAndChangesNothing) {
  enum class Monitor { NeverInstalled, CouldNotStart, Stopped, NoSource };
  struct Case {
    const char* name;
    Monitor monitor;
    bool signed_in;
    bool permissions;
    const char* error;
  };
  const Case cases[] = {
      {"never installed", Monitor::NeverInstalled, true, true, clicks_not_recorded},
      {"could not start", Monitor::CouldNotStart, true, true, clicks_not_recorded},
      {"stopped since", Monitor::Stopped, true, true, clicks_not_recorded},
      {"no click source", Monitor::NoSource, true, true, clicks_not_recorded},
      {"stopped, signed out", Monitor::Stopped, false, true, not_signed_in},
      {"stopped, no permissions", Monitor::Stopped, true, false, missing_permissions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = std::make_shared<system::fake::FakeClickSource>();
    if (c.monitor == Monitor::CouldNotStart) source->fail_next_start(core::Error("the X server lacks RECORD"));
    if (c.monitor != Monitor::NeverInstalled && c.monitor != Monitor::NoSource)
      (void)source->start([](const system::ClickPress&) {});
    if (c.monitor == Monitor::Stopped) source->stop();
    CaptureServices built = services();
    built.clicks = source;
    if (c.monitor == Monitor::NoSource) built.clicks.reset();
    auto unmonitored = std::make_shared<Recorder>(built, overlay_threads.overlays());
    if (c.signed_in)
      account->current_session().install(auth::AuthSession{});
    else
      account->current_session().clear();
    fakes.permissions->set_accessibility(c.permissions);
    events.clear();

    auto started = unmonitored->start(geometry::DisplayTarget{1});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message, c.error);
    EXPECT_EQ(unmonitored->snapshot().phase, RecorderPhase::Idle);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(app.get_window("countdown"));
    EXPECT_EQ(fakes.capture->keepers(), 0);
  }
}

TEST_F(CaptureStart, BeginsAFreshCaptureHeldOffForThreeSeconds) {
  test.open("main");
  arm_record();
  ASSERT_TRUE(recorder->start(geometry::RegionTarget{1, {100, 100, 400, 300}}));
  EXPECT_FALSE(record_armed());
  const RecorderSnapshot snapshot = recorder->snapshot();
  EXPECT_EQ(snapshot.phase, RecorderPhase::Recording);
  EXPECT_EQ(snapshot.target, (geometry::CaptureTarget{geometry::RegionTarget{1, {100, 100, 400, 300}}}));
  EXPECT_EQ(test.backend->window("main")->requests.back(), "hide");
  EXPECT_EQ(event_names(), (std::vector<std::string>{"app:state"}));
  EXPECT_EQ(last_state_phase(), "recording");
  // The countdown covers the area, the border waits for its end, and the screen keeps window contents
  // from before either shows.
  auto countdown = test.backend->window("countdown");
  ASSERT_TRUE(countdown);
  EXPECT_EQ(countdown->settings.url, "index.html#/countdown?secs=3&radius=13");
  EXPECT_EQ(countdown->position, (system::Point{100, 100}));
  EXPECT_EQ(countdown->size, (system::Size{400, 300}));
  auto border = overlay::pending_border().get();
  ASSERT_TRUE(border);
  EXPECT_EQ(border->target, snapshot.target);
  EXPECT_EQ(border->region.rect, (geometry::Rect{100, 100, 400, 300}));
  EXPECT_FALSE(overlay::countdown_started().load());
  EXPECT_EQ(fakes.capture->keepers(), 1);
  // The describing side gets ready while the countdown runs, so that the first click waits for nothing.
  EXPECT_EQ(fakes.accessibility->preparations(), 1);

  auto admission = recorder->admit_click({200, 200, clock.now() + 3s});
  ASSERT_TRUE(admission);
  EXPECT_FALSE(recorder->admit_click({200, 200, clock.now() + 3s - 1ns}));
  EXPECT_TRUE(std::regex_match(admission->session_id,
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << admission->session_id;

  // Every start is a new session: the steps of the old one are gone.
  record_step(200, 200, "Click here");
  recorder->reset();
  ASSERT_TRUE(recorder->start(geometry::DisplayTarget{1}));
  auto next = recorder->admit_click({200, 200, clock.now() + 3s});
  ASSERT_TRUE(next);
  EXPECT_NE(next->session_id, admission->session_id);
  EXPECT_EQ(next->index, 0u);
}

TEST_F(CaptureStart, SwitchesOnTheRunningBrowsersOnce) {
  auto window = [](std::uint32_t id, std::int32_t pid, std::string app_class, std::string owner) {
    auto info = system::fake::FakeWindowList::window(id, pid, {0, 0, 300, 300}, std::move(owner));
    info.app_class = std::move(app_class);
    return info;
  };
  fakes.accessibility->set_toolkit_accessibility(false);
  fakes.windows->set_windows({
      window(1, 11, "firefox-esr", "firefox-esr"),
      window(2, 11, "firefox-esr", "firefox-esr"),                     // a second window of the same browser
      window(3, 12, "Google-chrome", "chrome"),                        // by class, letter case aside
      window(4, 13, "", "brave-browser-beta"),                         // by executable name, another channel
      window(5, 14, "gedit", "gedit"), window(6, 15, "oper", "oper"),  // shorter than every name
  });
  ASSERT_TRUE(recorder->start(geometry::DisplayTarget{1}));
  EXPECT_EQ(fakes.accessibility->switch_writes(), (std::deque<bool>{true})) << "the start switched browsers on";

  description::AppAccessibility another_switch(*fakes.accessibility);
  EXPECT_EQ(activate_running_browsers(*fakes.windows, another_switch), (std::vector<std::int32_t>{11, 12, 13}));
  EXPECT_TRUE(is_browser_name("Firefox"));
  EXPECT_TRUE(is_browser_name("microsoft-edge-dev"));
  EXPECT_FALSE(is_browser_name("gedit"));
  EXPECT_FALSE(is_browser_name("oper"));
}

}  // namespace
}  // namespace tarnwick::session
