#include "session/state_publication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "session/tray_icon.h"
#include "tests/session/recorder_fixture.h"

namespace tarnwick::session {
namespace {

using namespace std::chrono_literals;
using testing::RecorderTest;

class StatePublication : public RecorderTest {
 protected:
  const framework::TrayState& shown() { return tray()->shown; }
  std::vector<std::string> menu_ids() {
    std::vector<std::string> ids;
    for (const auto& entry : shown().menu.entries()) {
      if (const auto* item = std::get_if<framework::MenuItem>(&entry)) ids.push_back(item->id);
    }
    return ids;
  }
};

TEST_F(StatePublication, TheTrayFollowsTheCaptureAndComesBackToIdle) {
  start_display_capture();
  EXPECT_EQ(shown().icon, recording_tray_icon());
  EXPECT_FALSE(shown().icon_is_template);
  EXPECT_EQ(shown().title, "0");
  EXPECT_EQ(menu_ids(), (std::vector<std::string>{"steps", "pause", "save", "discard", "open", "quit"}));

  record_step(10, 10, "Click on 'Save'");
  recorder->publish_state();
  EXPECT_EQ(shown().title, "1");
  EXPECT_EQ(shown().menu.find("steps")->text, "1 step captured");
  EXPECT_EQ(events.back().payload, core::json::Value::parse(write_snapshot(recorder->snapshot())));

  recorder->reset();
  EXPECT_EQ(shown().icon, *tray_icon_image());
  EXPECT_TRUE(shown().icon_is_template);
  EXPECT_EQ(shown().title, "");
  EXPECT_EQ(menu_ids(), (std::vector<std::string>{"open", "quit"}));
  EXPECT_EQ(last_state_phase(), "idle");
}

TEST_F(StatePublication, AFailedTrayRequestSkipsOnlyItself) {
  start_display_capture();
  const framework::Menu recording_menu = shown().menu;
  tray()->fail_next = "set_menu";
  recorder->pause();
  EXPECT_EQ(shown().menu, recording_menu) << "the old menu stays";
  EXPECT_EQ(shown().title, "0");
  EXPECT_EQ(last_state_phase(), "paused");
}

TEST_F(StatePublication, AHiddenTrayKeepsFollowingAndAMissingOneStopsNothing) {
  set_tray_visibility(app, false);
  start_display_capture();
  EXPECT_FALSE(shown().visible);
  EXPECT_EQ(shown().title, "0");

  ASSERT_TRUE(framework::remove_tray_by_id(app, tray_id));
  set_tray_visibility(app, true);  // nothing to show: nothing happens
  events.clear();
  recorder->pause();
  EXPECT_EQ(event_names(), (std::vector<std::string>{"app:state"}));
}

TEST_F(StatePublication, AnOlderPublicationNeverOverwritesANewerOne) {
  start_display_capture();
  // A publication from another thread takes its snapshot (recording, 0 steps) and waits for the main
  // thread; meanwhile the main thread pauses and shows that.
  std::thread late([&] { recorder->publish_state(); });
  while (test.backend->pending() == 0) std::this_thread::yield();
  recorder->pause();
  events.clear();
  test.backend->drain();
  late.join();
  EXPECT_TRUE(events.empty()) << "the stale snapshot is dropped";
  EXPECT_EQ(shown().menu.find("resume")->text, "Resume Capture");
  EXPECT_EQ(recorder->snapshot().phase, RecorderPhase::Paused);
}

TEST_F(StatePublication, ErrorsGoOutAsJsonStrings) {
  ASSERT_TRUE(emit_error(app, "Selection is too small \"quoted\""));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "app:error");
  EXPECT_EQ(events[0].payload, "Selection is too small \"quoted\"");
}

}  // namespace
}  // namespace tarnwick::session
