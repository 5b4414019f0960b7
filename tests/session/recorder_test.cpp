#include "session/recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "listener/click_monitor.h"
#include "system/fake/fake_click_source.h"
#include "system/server_time_mapping.h"
#include "tests/session/recorder_fixture.h"

namespace tarnwick::session {
namespace {

using namespace std::chrono_literals;
using testing::RecorderTest;

// Whether a click at (x, y) stamped `at` passes the first look.
bool admitted(Recorder& recorder, core::MonotonicInstant at, double x = 100, double y = 100) {
  return recorder.admit_click({x, y, at}).has_value();
}

TEST_F(RecorderTest, IdleRecorderWritesTheEmptyState) {
  EXPECT_EQ(write_snapshot(recorder->snapshot()),
            R"({"phase":"idle","stepCount":0,"pendingUploads":0,"target":null,"steps":[]})");
}

TEST_F(RecorderTest, SnapshotWritesEachTargetKindAndTheSteps) {
  struct Case {
    geometry::CaptureTarget target;
    const char* json;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {geometry::DisplayTarget{1}, R"({"kind":"display","display_id":1})"},
      {geometry::RegionTarget{1, {10, 20.5, 300, 200}},
       R"({"kind":"region","display_id":1,"rect":{"x":10.0,"y":20.5,"w":300.0,"h":200.0}})"},
      {geometry::WindowTarget{4194311, {-5, 0, nan, 90}},
       R"({"kind":"window","window_id":4194311,"fallback":{"x":-5.0,"y":0.0,"w":null,"h":90.0}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    recorder->reset();
    ASSERT_TRUE(recorder->start(c.target));
    record_step(100, 100, "Click on 'Save'");
    record_step(300, 300, "Type \"quoted\" \\ and\nnew line \xC3\xA9");
    recorder->request_save();
    EXPECT_EQ(write_snapshot(recorder->snapshot()),
              std::string(R"({"phase":"pendingSave","stepCount":2,"pendingUploads":2,"target":)") + c.json +
                  R"(,"steps":[{"index":0,"description":"Click on 'Save'"},)"
                  R"({"index":1,"description":"Type \"quoted\" \\ and\nnew line )"
                  "\xC3\xA9"
                  R"("}]})");
  }
}

TEST(RecorderPhaseNames, AreTheWireNames) {
  const std::pair<RecorderPhase, const char*> names[] = {{RecorderPhase::Idle, "idle"},
                                                         {RecorderPhase::Recording, "recording"},
                                                         {RecorderPhase::Paused, "paused"},
                                                         {RecorderPhase::PendingSave, "pendingSave"},
                                                         {RecorderPhase::Saving, "saving"}};
  for (const auto& [phase, name] : names) EXPECT_EQ(phase_json_name(phase), name);
}

TEST_F(RecorderTest, HoldOffOnlyMovesLaterAndPublishesNothing) {
  start_display_capture();
  events.clear();
  const core::MonotonicInstant started = clock.now();  // the start holds clicks off for 3 s
  EXPECT_FALSE(admitted(*recorder, started + 3s - 1ns));
  EXPECT_TRUE(admitted(*recorder, started + 3s));

  recorder->hold_off(1000);  // ends before the current mark: no change
  EXPECT_TRUE(admitted(*recorder, started + 3s));
  clock.advance(1s);
  recorder->hold_off(2500);
  EXPECT_FALSE(admitted(*recorder, started + 3500ms - 1ns));
  EXPECT_TRUE(admitted(*recorder, started + 3500ms));
  recorder->hold_off(std::numeric_limits<std::uint64_t>::max());  // saturates
  EXPECT_FALSE(admitted(*recorder, core::MonotonicInstant::max() - 1ns));
  EXPECT_TRUE(events.empty());
}

TEST_F(RecorderTest, AppendStepKeepsOneSlotPerStepAndTheLastClick) {
  start_display_capture();
  record_step(100, 100, "first");
  record_step(500, 500, "second");
  const RecorderSnapshot snapshot = recorder->snapshot();
  ASSERT_EQ(snapshot.steps.size(), 2u);
  EXPECT_EQ(snapshot.steps[1], (StepSummary{1, "second"}));
  EXPECT_EQ(snapshot.pending_uploads, 2u);
  // The last step's click takes part in the repeat filter: 1 point away and at once is a repeat.
  EXPECT_FALSE(admitted(*recorder, clock.now(), 501, 500));
}

// A busy machine reads presses seconds late. Each is judged by when the server saw it, mapped onto our
// clock, not by when it was read: a press made while the countdown held clicks off stays held off.
TEST_F(RecorderTest, APressReadLateIsJudgedByWhenItWasMade) {
  system::fake::FakeClickSource source;
  auto [sender, receiver] = core::make_channel<listener::ClickEvent>();
  ASSERT_TRUE(listener::install_click_monitor(source, clock, std::move(sender)));
  // The server's clock read 20 s while ours read `started`, give or take a millisecond.
  const core::MonotonicInstant started = clock.now();
  system::ServerTimeMapping server_time;
  server_time.add_sample(20000, started - 1ms, started + 1ms);
  start_display_capture();  // holds clicks off for 3 s

  const struct {
    const char* name;
    std::uint32_t stamp;
    bool admitted;
  } cases[] = {{"made 2.99 s in, during the hold-off", 22990, false}, {"made 3.01 s in, after it", 23010, true}};
  clock.advance(5s);  // both are read 5 s in
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    source.press({100, 100}, clock.now() - server_time.instant_of(c.stamp, clock.now()));
    auto click = receiver.try_receive();
    ASSERT_TRUE(click);
    EXPECT_EQ(recorder->admit_click(*click).has_value(), c.admitted);
  }
}

}  // namespace
}  // namespace tarnwick::session
