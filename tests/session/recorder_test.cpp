#include "session/recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "core/manual_clock.h"

namespace tarnwick::session {
namespace {

using namespace std::chrono_literals;

TEST(RecorderSnapshot, IdleRecorderWritesTheEmptyState) {
  core::ManualClock clock;
  Recorder recorder(clock);
  EXPECT_EQ(write_snapshot(recorder.snapshot()),
            R"({"phase":"idle","stepCount":0,"pendingUploads":0,"target":null,"steps":[]})");
}

TEST(RecorderSnapshot, WritesEachTargetKindAndTheSteps) {
  struct Case {
    platform::CaptureTarget target;
    const char* json;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {platform::DisplayTarget{69733248}, R"({"kind":"display","display_id":69733248})"},
      {platform::RegionTarget{1, {10, 20.5, 300, 200}},
       R"({"kind":"region","display_id":1,"rect":{"x":10.0,"y":20.5,"w":300.0,"h":200.0}})"},
      {platform::WindowTarget{4194311, {-5, 0, nan, 90}},
       R"({"kind":"window","window_id":4194311,"fallback":{"x":-5.0,"y":0.0,"w":null,"h":90.0}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    core::ManualClock clock;
    Recorder recorder(clock);
    recorder.with_state([&](RecorderState& state) {
      state.phase = RecorderPhase::PendingSave;
      state.session_id = "4b1e7c52-8f0a-4c1e-9d2b-3a5f6e7d8c9b";
      state.target = c.target;
      state.steps = {{0, "Click on 'Save'"}, {1, "Type \"quoted\" \\ and\nnew line \xC3\xA9"}};
      state.upload_slots.resize(2);
      state.pending_uploads = 2;
    });
    EXPECT_EQ(write_snapshot(recorder.snapshot()),
              std::string(R"({"phase":"pendingSave","stepCount":2,"pendingUploads":2,"target":)") + c.json +
                  R"(,"steps":[{"index":0,"description":"Click on 'Save'"},)"
                  R"({"index":1,"description":"Type \"quoted\" \\ and\nnew line )" "\xC3\xA9" R"("}]})");
  }
}

TEST(RecorderSnapshot, PhaseNames) {
  const std::pair<RecorderPhase, const char*> names[] = {{RecorderPhase::Idle, "idle"},
                                                         {RecorderPhase::Recording, "recording"},
                                                         {RecorderPhase::Paused, "paused"},
                                                         {RecorderPhase::PendingSave, "pendingSave"},
                                                         {RecorderPhase::Saving, "saving"}};
  for (const auto& [phase, name] : names) EXPECT_EQ(phase_json_name(phase), name);
}

TEST(Recorder, HoldOffOnlyMovesLater) {
  core::ManualClock clock;
  Recorder recorder(clock);
  const core::MonotonicInstant created = clock.now();
  EXPECT_EQ(recorder.with_state([](RecorderState& s) { return s.hold_off_until; }), created);

  recorder.hold_off(3000);  // while idle: moves all the same
  EXPECT_EQ(recorder.with_state([](RecorderState& s) { return s.hold_off_until; }), created + 3s);
  clock.advance(1s);
  recorder.hold_off(500);  // ends before the current mark: no change
  EXPECT_EQ(recorder.with_state([](RecorderState& s) { return s.hold_off_until; }), created + 3s);
  recorder.hold_off(2500);
  EXPECT_EQ(recorder.with_state([](RecorderState& s) { return s.hold_off_until; }), created + 3500ms);
  recorder.hold_off(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(recorder.with_state([](RecorderState& s) { return s.hold_off_until; }), core::MonotonicInstant::max());
  EXPECT_EQ(recorder.snapshot().phase, RecorderPhase::Idle);
}

}  // namespace
}  // namespace tarnwick::session
