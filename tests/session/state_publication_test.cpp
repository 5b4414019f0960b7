#include "session/state_publication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/app_core.h"
#include "session/tray_icon.h"
#include "tests/session/recorder_fixture.h"
#include "tests/support/eventually.h"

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
  // Starts a publication on another thread and returns once it has taken its snapshot and waits for
  // the main thread.
  std::thread publish_from_another_thread() {
    const std::size_t queued = test.backend->pending();
    std::thread late([this] { recorder->publish_state(); });
    EXPECT_TRUE(test::eventually([&] { return test.backend->pending() != queued; }));
    return late;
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
  std::thread late = publish_from_another_thread();
  recorder->pause();
  events.clear();
  test.backend->drain();
  late.join();
  EXPECT_TRUE(events.empty()) << "the stale snapshot is dropped";
  EXPECT_EQ(shown().menu.find("resume")->text, "Resume Capture");
  EXPECT_EQ(recorder->snapshot().phase, RecorderPhase::Paused);
}

// The main page starting to listen to "app:state" afresh, as a newly loaded page does (what its window
// listened to before is dropped). Its listen is answered at once; what follows waits for the main
// thread, like every publication from another thread, until the test drains the queue.
class LatePage {
 public:
  explicit LatePage(framework::bridge_testing::BridgeApp& test) : m_test(test) {
    if (!m_test.backend->window("main")) m_test.open("main");
    m_test.backend->reload_page("main");
    m_test.backend->window("main")->scripts.clear();
    const std::string listen = R"({"cmd":"plugin:event|listen","args":{"event":"app:state","handler":1}})";
    bool answered = false;
    m_test.handle().core()->on_page_message(
        "main", m_test.backend->window("main")->url, listen,
        framework::InvokeReply([&](const core::Result<core::json::Value>& answer) { answered = answer.has_value(); }));
    EXPECT_TRUE(answered);
  }
  std::vector<core::json::Value> heard() const {
    std::vector<core::json::Value> payloads;
    for (const std::string& script : m_test.backend->window("main")->scripts) {
      // The dispatch script ends in a call with the event's envelope: "...})({...});".
      const auto start = script.rfind("})(") + 3;
      payloads.push_back(core::json::Value::parse(script.substr(start, script.size() - start - 2))["payload"]);
    }
    return payloads;
  }

 private:
  framework::bridge_testing::BridgeApp& m_test;
};

TEST_F(StatePublication, APageThatListensLateIsToldTheLastPublishedStateAloneAndOnce) {
  tell_new_state_listeners(app, recorder);
  const LatePage before_any_capture(test);
  test.backend->drain();
  EXPECT_EQ(before_any_capture.heard(), std::vector{snapshot_json(recorder->snapshot())}) << "idle";

  start_display_capture();
  record_step(10, 10, "Click on 'Save'");
  recorder->publish_state();
  events.clear();
  const LatePage page(test);
  test.backend->drain();
  ASSERT_EQ(page.heard(), std::vector{snapshot_json(recorder->snapshot())});
  EXPECT_EQ(page.heard()[0]["stepCount"], 1);
  EXPECT_TRUE(events.empty()) << "the program's own listeners hear nothing extra";

  recorder->pause();
  ASSERT_EQ(page.heard().size(), 2u) << "later publications reach it as they reach everyone";
  EXPECT_EQ(page.heard()[1]["phase"], "paused");
}

TEST_F(StatePublication, APageThatListensLateNeverGoesBackBehindWhatItWasTold) {
  // A slow thread's publication (its snapshot: recording) waits for the main thread while the main
  // thread pauses; the page starts listening before or after that publication was queued.
  tell_new_state_listeners(app, recorder);
  for (const bool listens_first : {false, true}) {
    SCOPED_TRACE(listens_first ? "the page listens before the slow publication is queued" : "after it");
    recorder->reset();
    start_display_capture();
    std::optional<LatePage> page;
    if (listens_first) page.emplace(test);
    std::thread late = publish_from_another_thread();
    recorder->pause();
    if (!listens_first) page.emplace(test);
    test.backend->drain();
    late.join();

    ASSERT_FALSE(page->heard().empty());
    for (const auto& payload : page->heard()) EXPECT_EQ(payload["phase"], "paused");
  }
}

TEST_F(StatePublication, APageThatListensLateIsNotToldAStepAheadOfAPublicationStillOnItsWay) {
  // The worker's publication of step 1 waits for the main thread while step 2 is appended and not yet
  // published. Telling the page the Recorder's state now (2 steps) would let that publication take it
  // back to 1 step.
  tell_new_state_listeners(app, recorder);
  for (const bool listens_first : {false, true}) {
    SCOPED_TRACE(listens_first ? "the page listens before step 1's publication is queued" : "after it");
    recorder->reset();
    start_display_capture();
    std::optional<LatePage> page;
    if (listens_first) page.emplace(test);
    record_step(10, 10, "Click on 'Save'");
    std::thread late = publish_from_another_thread();
    record_step(20, 20, "Click on 'Open'");
    if (!listens_first) page.emplace(test);
    test.backend->drain();
    late.join();
    recorder->publish_state();

    std::vector<std::uint64_t> counts;
    for (const auto& payload : page->heard()) counts.push_back(payload["stepCount"].get<std::uint64_t>());
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << ::testing::PrintToString(counts);
    EXPECT_EQ(counts.back(), 2u);
  }
}

TEST_F(StatePublication, ErrorsGoOutAsJsonStrings) {
  ASSERT_TRUE(emit_error(app, "Selection is too small \"quoted\""));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "app:error");
  EXPECT_EQ(events[0].payload, "Selection is too small \"quoted\"");
}

}  // namespace
}  // namespace tarnwick::session
