#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "overlay/border.h"
#include "overlay/countdown.h"
#include "overlay/overlay_slots.h"
#include "tests/session/recorder_fixture.h"

namespace tarnwick::session {
namespace {

using namespace std::chrono_literals;
using testing::RecorderTest;

enum class From { Idle, RecordingEmpty, RecordingWithSteps, Paused, PendingSave };

struct TransitionCase {
  const char* name;
  From from;
  std::function<void(Recorder&)> operation;
  RecorderPhase to;
  std::vector<std::string> events;  // emitted by the operation, in order
};

class RecorderTransitions : public RecorderTest {
 protected:
  void reach(From from) {
    if (from == From::Idle) return;
    start_display_capture();
    if (from != From::RecordingEmpty) record_step(100, 100, "Click on 'Save'");
    if (from == From::Paused) recorder->pause();
    if (from == From::PendingSave) recorder->request_save();
  }
  std::vector<std::string> window_requests(const std::string& label) {
    auto window = test.backend->window(label);
    return window ? window->requests : std::vector<std::string>{};
  }
};

TEST_F(RecorderTransitions, Table) {
  const auto pause = [](Recorder& r) { r.pause(); };
  const auto resume = [](Recorder& r) { r.resume(); };
  const auto cancel_save = [](Recorder& r) { r.cancel_save(); };
  const auto request_save = [](Recorder& r) { r.request_save(); };
  const auto reset = [](Recorder& r) { r.reset(); };
  using P = RecorderPhase;
  const std::vector<std::string> state{"app:state"};
  const std::vector<std::string> none{};
  const TransitionCase cases[] = {
      {"pause while recording", From::RecordingWithSteps, pause, P::Paused, state},
      {"pause while paused", From::Paused, pause, P::Paused, state},
      {"pause while idle", From::Idle, pause, P::Idle, state},
      {"pause while pending save", From::PendingSave, pause, P::PendingSave, state},
      {"resume while paused", From::Paused, resume, P::Recording, state},
      {"resume while recording", From::RecordingWithSteps, resume, P::Recording, state},
      {"resume while idle", From::Idle, resume, P::Idle, state},
      {"cancel save while pending", From::PendingSave, cancel_save, P::Recording, state},
      {"cancel save while recording", From::RecordingWithSteps, cancel_save, P::Recording, none},
      {"cancel save while idle", From::Idle, cancel_save, P::Idle, none},
      {"request save with steps",
       From::RecordingWithSteps,
       request_save,
       P::PendingSave,
       {"app:save-requested", "app:state"}},
      {"request save while paused", From::Paused, request_save, P::PendingSave, {"app:save-requested", "app:state"}},
      {"request save without steps", From::RecordingEmpty, request_save, P::Idle, {"app:error", "app:state"}},
      {"request save while idle", From::Idle, request_save, P::Idle, none},
      {"request save while pending", From::PendingSave, request_save, P::PendingSave, none},
      {"reset while recording", From::RecordingWithSteps, reset, P::Idle, state},
      {"reset while paused", From::Paused, reset, P::Idle, state},
      {"reset while pending save", From::PendingSave, reset, P::Idle, state},
      {"reset while idle", From::Idle, reset, P::Idle, state},
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    reach(c.from);
    events.clear();
    c.operation(*recorder);
    EXPECT_EQ(recorder->snapshot().phase, c.to);
    EXPECT_EQ(event_names(), c.events);
    if (!c.events.empty() && c.events.back() == "app:state") {
      EXPECT_EQ(last_state_phase(), phase_json_name(c.to));
    }
  }
}

TEST_F(RecorderTransitions, ClearingDropsTheCaptureWhole) {
  for (bool by_reset : {true, false}) {
    SCOPED_TRACE(by_reset ? "reset" : "save request without steps");
    recorder->reset();
    reach(by_reset ? From::RecordingWithSteps : From::RecordingEmpty);
    by_reset ? recorder->reset() : recorder->request_save();
    const RecorderSnapshot snapshot = recorder->snapshot();
    EXPECT_EQ(snapshot.phase, RecorderPhase::Idle);
    EXPECT_EQ(snapshot.target, std::nullopt);
    EXPECT_TRUE(snapshot.steps.empty());
    EXPECT_EQ(snapshot.pending_uploads, 0u);
    // Cleared means the hold-off starts now: a click stamped now is not held off (but no capture takes it).
    EXPECT_FALSE(recorder->admit_click({1, 1, clock.now()}));
  }
}

TEST_F(RecorderTransitions, EndingACaptureTakesTheOverlaysDownAndLetsGoOfWindowContents) {
  for (bool by_reset : {true, false}) {
    SCOPED_TRACE(by_reset ? "reset" : "save request without steps");
    reach(by_reset ? From::RecordingWithSteps : From::RecordingEmpty);
    ASSERT_TRUE(app.get_window("countdown"));
    EXPECT_EQ(fakes.capture->keepers(), 1);
    by_reset ? recorder->reset() : recorder->request_save();
    EXPECT_FALSE(app.get_window("countdown"));
    EXPECT_FALSE(overlay::pending_border().get()) << "no border shows once the countdown would end";
    EXPECT_EQ(fakes.capture->keepers(), 0);

    // The same once the countdown has ended and the border is up.
    reach(From::RecordingEmpty);
    overlay::hide_countdown(app);
    overlay::show_border(app);
    ASSERT_TRUE(app.get_window("border"));
    by_reset ? recorder->reset() : recorder->request_save();
    EXPECT_FALSE(app.get_window("border"));
    EXPECT_EQ(overlay::border_window_number().load(), 0);
  }
}

TEST_F(RecorderTransitions, ResumeAndCancelSaveHoldOffForHalfASecondFromNow) {
  reach(From::Paused);
  recorder->hold_off(700);  // the tray's resume asks for 700 ms first: the resume's plain 500 ms wins
  recorder->resume();
  EXPECT_FALSE(recorder->admit_click({800, 800, clock.now() + 500ms - 1ns}));
  EXPECT_TRUE(recorder->admit_click({800, 800, clock.now() + 500ms}));

  recorder->request_save();
  clock.advance(2s);
  recorder->cancel_save();
  EXPECT_FALSE(recorder->admit_click({800, 800, clock.now() + 499ms}));
  EXPECT_TRUE(recorder->admit_click({800, 800, clock.now() + 500ms}));
}

TEST_F(RecorderTransitions, SaveRequestBringsTheMainWindowAndSendsNull) {
  test.open("main");
  reach(From::Paused);
  events.clear();
  recorder->request_save();
  EXPECT_EQ(window_requests("main").back(), "focus");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].payload.is_null());
  // Clicks the worker first sees during the pending save are ignored, even after the hold-off.
  EXPECT_FALSE(recorder->admit_click({800, 800, clock.now() + 1s}));

  recorder->cancel_save();
  EXPECT_EQ(window_requests("main").back(), "hide");
}

TEST_F(RecorderTransitions, DiscardingAnEmptyCaptureSaysSoAndLeavesBrowsersOn) {
  test.open("main");
  fakes.accessibility->set_toolkit_accessibility(false);
  fakes.windows->set_windows({[] {
    auto browser = system::fake::FakeWindowList::window(7, 4242, {0, 0, 800, 600}, "firefox-esr");
    browser.app_class = "firefox-esr";
    return browser;
  }()});
  fakes.accessibility->application(4242, "Gecko");
  reach(From::RecordingEmpty);
  ASSERT_EQ(fakes.accessibility->switch_writes(), (std::deque<bool>{true}));

  events.clear();
  recorder->request_save();
  ASSERT_EQ(event_names(), (std::vector<std::string>{"app:error", "app:state"}));
  EXPECT_EQ(events[0].payload, "Nothing was captured — no steps recorded.");
  EXPECT_EQ(window_requests("main").back(), "focus");
  EXPECT_EQ(fakes.accessibility->switch_writes(), (std::deque<bool>{true}));

  reach(From::RecordingEmpty);
  recorder->reset();  // only a reset puts the desktop setting back
  EXPECT_EQ(fakes.accessibility->switch_writes().back(), false);
}

}  // namespace
}  // namespace tarnwick::session
