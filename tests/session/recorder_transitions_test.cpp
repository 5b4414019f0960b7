#include "session/recorder_transitions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "overlay/border.h"
#include "overlay/countdown.h"
#include "overlay/overlay_slots.h"
#include "session/click_admission.h"
#include "session/save_steps.h"
#include "session/upload_outcome.h"
#include "tests/session/recorder_fixture.h"

namespace tarnwick::session {
namespace {

using namespace std::chrono_literals;
using testing::RecorderTest;

enum class From { Idle, RecordingEmpty, RecordingWithSteps, Paused, PendingSave, Saving };

const core::MonotonicInstant started_at{std::chrono::seconds(100)};
const core::MonotonicInstant now_at{std::chrono::seconds(200)};

// The state `from` names, as the Recorder would hold it.
RecorderState state_in(From from) {
  RecorderState state = RecorderState::cleared(started_at);
  if (from == From::Idle) return state;
  state.phase = RecorderPhase::Recording;
  state.session_id = "00000000-0000-4000-8000-000000000001";
  state.target = geometry::DisplayTarget{1};
  if (from != From::RecordingEmpty) {
    state.steps.push_back({0, "Click on 'Save'"});
    state.upload_slots.emplace_back();
    state.pending_uploads = 1;
  }
  if (from == From::Paused) state.phase = RecorderPhase::Paused;
  if (from == From::PendingSave) state.phase = RecorderPhase::PendingSave;
  if (from == From::Saving) state.phase = RecorderPhase::Saving;
  return state;
}

struct TransitionCase {
  const char* name;
  From from;
  std::function<Transition(RecorderState&)> operation;
  RecorderPhase to;
  std::vector<Effect> effects;  // in order
};

TEST(Transitions, Table) {
  const auto pause = [](RecorderState& s) { return transitions::pause(s); };
  const auto resume = [](RecorderState& s) { return transitions::resume(s, now_at); };
  const auto cancel_save = [](RecorderState& s) { return transitions::cancel_save(s, now_at); };
  const auto request_save = [](RecorderState& s) { return transitions::request_save(s, now_at); };
  const auto reset = [](RecorderState& s) { return transitions::reset(s, now_at); };
  using P = RecorderPhase;
  const std::vector<Effect> publish{effect::PublishState{}};
  const std::vector<Effect> none{};
  const std::vector<Effect> save_requested{effect::ShowMainWindow{}, effect::EmitSaveRequested{},
                                           effect::PublishState{}};
  const std::vector<Effect> cleared{effect::CloseOverlays{}, effect::ReleaseWindowContents{},
                                    effect::SwitchAccessibilityBack{}, effect::PublishState{}};
  const TransitionCase cases[] = {
      {"pause while recording", From::RecordingWithSteps, pause, P::Paused, publish},
      {"pause while paused", From::Paused, pause, P::Paused, publish},
      {"pause while idle", From::Idle, pause, P::Idle, publish},
      {"pause while pending save", From::PendingSave, pause, P::PendingSave, publish},
      {"resume while paused", From::Paused, resume, P::Recording, publish},
      {"resume while recording", From::RecordingWithSteps, resume, P::Recording, publish},
      {"resume while idle", From::Idle, resume, P::Idle, publish},
      {"cancel save while pending",
       From::PendingSave,
       cancel_save,
       P::Recording,
       {effect::HideMainShowBorder{}, effect::PublishState{}}},
      {"cancel save while recording", From::RecordingWithSteps, cancel_save, P::Recording, none},
      {"cancel save while idle", From::Idle, cancel_save, P::Idle, none},
      {"request save with steps", From::RecordingWithSteps, request_save, P::PendingSave, save_requested},
      {"request save while paused", From::Paused, request_save, P::PendingSave, save_requested},
      // Browsers' accessibility stays on here: only a reset switches it back.
      {"request save without steps",
       From::RecordingEmpty,
       request_save,
       P::Idle,
       {effect::CloseOverlays{}, effect::ReleaseWindowContents{}, effect::ShowMainWindow{},
        effect::EmitError{"Nothing was captured — no steps recorded."}, effect::PublishState{}}},
      {"request save while idle", From::Idle, request_save, P::Idle, none},
      {"request save while pending", From::PendingSave, request_save, P::PendingSave, none},
      {"request save while saving", From::Saving, request_save, P::Saving, none},
      {"reset while recording", From::RecordingWithSteps, reset, P::Idle, cleared},
      {"reset while paused", From::Paused, reset, P::Idle, cleared},
      {"reset while pending save", From::PendingSave, reset, P::Idle, cleared},
      {"reset while saving", From::Saving, reset, P::Idle, cleared},
      {"reset while idle", From::Idle, reset, P::Idle, cleared},
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecorderState state = state_in(c.from);
    const RecorderState before = state;
    const Transition transition = c.operation(state);
    EXPECT_EQ(state.phase, c.to);
    EXPECT_EQ(transition.effects, c.effects);
    // "Changed" says whether the state moved; an operation that changes nothing leaves it whole.
    const bool moved = state.phase != before.phase || state.steps != before.steps ||
                       state.session_id != before.session_id || state.hold_off_until != before.hold_off_until;
    EXPECT_EQ(transition.changed, moved);
  }
}

TEST(Transitions, ClearingDropsTheCaptureWholeAndHoldsOffFromNow) {
  for (const bool by_reset : {true, false}) {
    SCOPED_TRACE(by_reset ? "reset" : "save request without steps");
    RecorderState state = state_in(by_reset ? From::RecordingWithSteps : From::RecordingEmpty);
    state.last_click = LastClick{started_at, 1, 1};
    state.upload_rejected = true;
    (void)(by_reset ? transitions::reset(state, now_at) : transitions::request_save(state, now_at));
    EXPECT_TRUE(state.steps.empty());
    EXPECT_TRUE(state.upload_slots.empty());
    EXPECT_FALSE(state.session_id);
    EXPECT_FALSE(state.target);
    EXPECT_FALSE(state.last_click);
    EXPECT_FALSE(state.upload_rejected);
    EXPECT_EQ(state.pending_uploads, 0u);
    EXPECT_EQ(state.hold_off_until, now_at);
  }
}

TEST(Transitions, ResumeCancelAndRequestSetThe500MsHoldOffPlainly) {
  RecorderState paused = state_in(From::Paused);
  paused.hold_off_until = now_at + 700ms;  // a later mark is replaced, not kept
  (void)transitions::resume(paused, now_at);
  EXPECT_EQ(paused.hold_off_until, now_at + 500ms);

  RecorderState recording = state_in(From::RecordingWithSteps);
  (void)transitions::request_save(recording, now_at);
  EXPECT_EQ(recording.save_requested_at, now_at);
  EXPECT_EQ(recording.hold_off_until, now_at + 500ms);
  (void)transitions::cancel_save(recording, now_at + 2s);
  EXPECT_EQ(recording.hold_off_until, now_at + 2s + 500ms);
  EXPECT_EQ(recording.save_requested_at, now_at) << "kept until the next request replaces it";
}

TEST(Transitions, HoldOffOnlyMovesLater) {
  RecorderState state = state_in(From::Idle);
  EXPECT_FALSE(transitions::hold_off(state, started_at - 1s).changed);
  EXPECT_EQ(state.hold_off_until, started_at);
  const Transition later = transitions::hold_off(state, started_at + 1s);
  EXPECT_TRUE(later.changed);
  EXPECT_TRUE(later.effects.empty()) << "a hold-off publishes nothing";
  EXPECT_EQ(state.hold_off_until, started_at + 1s);
}

TEST(Transitions, BeginCaptureOnlyFromIdleAsksForAnIdOnlyThen) {
  const geometry::CaptureTarget target = geometry::RegionTarget{1, {10, 20, 300, 200}};
  const geometry::CaptureRegion region{{10, 20, 300, 200}, 1.0, 1};
  int ids_asked = 0;
  const auto new_id = [&]() -> core::Result<std::string> {
    ++ids_asked;
    return std::string("00000000-0000-4000-8000-000000000002");
  };
  for (const From from : {From::RecordingWithSteps, From::Paused, From::PendingSave, From::Saving}) {
    RecorderState state = state_in(from);
    auto refused = transitions::begin_capture(state, now_at, target, region, new_id);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "A capture is already running");
    EXPECT_EQ(state.phase, state_in(from).phase);
  }
  EXPECT_EQ(ids_asked, 0);

  RecorderState failing = state_in(From::Idle);
  auto no_id = transitions::begin_capture(failing, now_at, target, region,
                                          []() -> core::Result<std::string> { return core::Error("no randomness"); });
  ASSERT_FALSE(no_id);
  EXPECT_EQ(failing.phase, RecorderPhase::Idle);

  RecorderState state = state_in(From::Idle);
  auto begun = transitions::begin_capture(state, now_at, target, region, new_id);
  ASSERT_TRUE(begun) << begun.error().message;
  EXPECT_EQ(state.phase, RecorderPhase::Recording);
  EXPECT_EQ(state.session_id, "00000000-0000-4000-8000-000000000002");
  EXPECT_EQ(state.target, target);
  EXPECT_EQ(state.hold_off_until, now_at + 3s);
  // Browsers first, then the windows; contents are kept before the overlays appear, and the hold-off
  // counts from the end of the window work.
  const std::vector<Effect> expected{effect::PrepareAccessibility{},
                                     effect::SwitchBrowsersOn{},
                                     effect::HideMainShowBorder{},
                                     effect::KeepWindowContents{},
                                     effect::OpenCountdown{target, region},
                                     effect::HoldOff{3000},
                                     effect::PublishState{}};
  EXPECT_EQ(begun->effects, expected);
}

TEST(Transitions, AnUploadResultLandsOnlyInItsOwnCapture) {
  RecorderState state = state_in(From::RecordingWithSteps);
  const UploadedStep uploaded{"action", "https://img.test/0", "Click on 'Save'", 1, 2};
  const Transition other = land_upload(state, "another capture", 0, uploaded, true);
  EXPECT_FALSE(other.changed);
  EXPECT_TRUE(other.effects.empty());
  EXPECT_EQ(state.pending_uploads, 1u);

  const Transition landed = land_upload(state, *state.session_id, 0, uploaded, true);
  EXPECT_TRUE(landed.changed);
  EXPECT_EQ(landed.effects, (std::vector<Effect>{effect::AnnounceUploadResult{}}));
  EXPECT_EQ(state.upload_slots[0], uploaded);
  EXPECT_EQ(state.pending_uploads, 0u);
  EXPECT_TRUE(state.upload_rejected);
  // A stray second result never counts below zero nor writes past the slots.
  (void)land_upload(state, *state.session_id, 5, std::nullopt, false);
  EXPECT_EQ(state.pending_uploads, 0u);
  EXPECT_TRUE(state.upload_rejected) << "a refusal is remembered";
}

TEST(Transitions, TheSaveStepsKeepToTheirOwnCapture) {
  RecorderState recording = state_in(From::RecordingWithSteps);
  const SaveBegun not_pending = begin_save(recording);
  EXPECT_FALSE(not_pending.capture);
  EXPECT_TRUE(not_pending.transition.effects.empty());

  RecorderState state = state_in(From::PendingSave);
  const std::string ours = *state.session_id;
  const SaveBegun begun = begin_save(state);
  ASSERT_TRUE(begun.capture);
  EXPECT_EQ(begun.capture->session_id, ours);
  EXPECT_EQ(state.phase, RecorderPhase::Saving);
  EXPECT_EQ(begun.transition.effects, (std::vector<Effect>{effect::PublishState{}, effect::CloseOverlays{}}));

  EXPECT_EQ(look_at_uploads(state, ours).pending, 1u);
  EXPECT_FALSE(look_at_uploads(state, "another").ours);
  state.upload_slots[0] = UploadedStep{"action", "https://img.test/0", "Click on 'Save'", 1, 2};
  EXPECT_EQ(collect_uploaded(state, ours).actions.size(), 1u);
  EXPECT_FALSE(collect_uploaded(state, "another").ours);

  EXPECT_FALSE(return_to_pending_save(state, "another").changed);
  EXPECT_TRUE(return_to_pending_save(state, ours).changed);
  EXPECT_EQ(state.phase, RecorderPhase::PendingSave);
  EXPECT_FALSE(return_to_pending_save(state, ours).changed) << "only from saving";

  EXPECT_FALSE(reset_if_current(state, "another", now_at).changed);
  EXPECT_EQ(state.phase, RecorderPhase::PendingSave);
  EXPECT_TRUE(reset_if_current(state, ours, now_at).changed);
  EXPECT_EQ(state.phase, RecorderPhase::Idle);
}

TEST(ClickAdmission, ThePhaseTheHoldOffAndTheRepeatFilterDecide) {
  const listener::ClickEvent click{800, 800, now_at};
  struct Case {
    const char* name;
    From from;
    std::function<void(RecorderState&)> change;
    bool admitted;
  };
  const Case cases[] = {
      {"recording", From::RecordingWithSteps, {}, true},
      {"idle", From::Idle, {}, false},
      {"paused", From::Paused, {}, false},
      {"saving", From::Saving, {}, false},
      {"held off", From::RecordingWithSteps, [](RecorderState& s) { s.hold_off_until = now_at + 1ns; }, false},
      {"hold-off just ended", From::RecordingWithSteps, [](RecorderState& s) { s.hold_off_until = now_at; }, true},
      {"repeat of the last click", From::RecordingWithSteps,
       [](RecorderState& s) {
         s.last_click = LastClick{now_at - 499ms, 808, 808};
       },
       false},
      {"same place, later", From::RecordingWithSteps,
       [](RecorderState& s) {
         s.last_click = LastClick{now_at - 500ms, 800, 800};
       },
       true},
      {"pending save, stamped before the request", From::PendingSave,
       [](RecorderState& s) { s.save_requested_at = now_at + 1ns; }, true},
      {"pending save, stamped at the request", From::PendingSave,
       [](RecorderState& s) { s.save_requested_at = now_at; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecorderState state = state_in(c.from);
    if (c.change) c.change(state);
    EXPECT_EQ(admit_click(state, click).has_value(), c.admitted);
  }
}

TEST(ClickAdmission, TheSecondLookAppendsOnlyForTheSameCaptureAndPlace) {
  RecorderState state = state_in(From::RecordingWithSteps);
  const listener::ClickEvent click{800, 800, now_at};
  auto admission = admit_click(state, click);
  ASSERT_TRUE(admission);
  EXPECT_EQ(admission->index, 1u);

  RecorderState replaced = state;
  replaced.session_id = "00000000-0000-4000-8000-000000000009";
  EXPECT_FALSE(append_step(replaced, *admission, click, "Click on 'Open'"));
  RecorderState moved_on = state;
  (void)append_step(moved_on, *admit_click(moved_on, click), click, "Click on 'Other'");
  EXPECT_FALSE(append_step(moved_on, *admission, click, "Click on 'Open'")) << "the index was taken";
  RecorderState paused = state;
  paused.phase = RecorderPhase::Paused;
  EXPECT_FALSE(append_step(paused, *admission, click, "Click on 'Open'"));

  EXPECT_EQ(append_step(state, *admission, click, "Click on 'Open'"), 2u);
  EXPECT_EQ(state.steps.back(), (StepSummary{1, "Click on 'Open'"}));
  EXPECT_EQ(state.upload_slots.size(), 2u);
  EXPECT_EQ(state.pending_uploads, 2u);
  EXPECT_EQ(state.last_click, (LastClick{now_at, 800, 800}));
}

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

TEST_F(RecorderTransitions, EachOperationSendsWhatItsEffectsSay) {
  const std::function<void(Recorder&)> operations[] = {
      [](Recorder& r) { r.pause(); },        [](Recorder& r) { r.resume(); }, [](Recorder& r) { r.cancel_save(); },
      [](Recorder& r) { r.request_save(); }, [](Recorder& r) { r.reset(); },
  };
  const std::vector<std::string> state{"app:state"};
  const struct {
    const char* name;
    From from;
    int operation;
    std::vector<std::string> events;
  } cases[] = {
      {"pause", From::RecordingWithSteps, 0, state},
      {"resume", From::Paused, 1, state},
      {"cancel save", From::PendingSave, 2, state},
      {"cancel save while recording", From::RecordingWithSteps, 2, {}},
      {"request save", From::RecordingWithSteps, 3, {"app:save-requested", "app:state"}},
      {"request save without steps", From::RecordingEmpty, 3, {"app:error", "app:state"}},
      {"request save while idle", From::Idle, 3, {}},
      {"reset", From::PendingSave, 4, state},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    reach(c.from);
    events.clear();
    operations[c.operation](*recorder);
    EXPECT_EQ(event_names(), c.events);
    if (!c.events.empty() && c.events.back() == "app:state") {
      EXPECT_EQ(last_state_phase(), phase_json_name(recorder->snapshot().phase));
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
    overlay::hide_countdown(overlay_threads.overlays());
    overlay::show_border(overlay_threads.overlays());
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
