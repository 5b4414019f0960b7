#pragma once
// An application on the fake backend with the overlays' services: a manual clock whose sleeps block
// until the test advances it, and a scripted window list. The overlay threads are parked (see
// parked_overlay_threads.h) and retired when the test ends.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "core/manual_clock.h"
#include "overlay/border.h"
#include "overlay/countdown.h"
#include "overlay/overlay_slots.h"
#include "overlay/overlays.h"
#include "system/fake/fake_window_list.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/overlay/parked_overlay_threads.h"
#include "tests/support/eventually.h"

namespace tarnwick::overlay::testing {

struct OverlayFixture : ::testing::Test {
  framework::bridge_testing::BridgeApp test = framework::bridge_testing::BridgeApp::build();
  framework::AppHandle app = test.handle();
  std::shared_ptr<system::fake::FakeWindowList> windows = std::make_shared<system::fake::FakeWindowList>();
  ParkedOverlayThreads overlay_threads{app, windows, [this] { test.backend->drain(); }};
  core::ManualClock& clock = overlay_threads.clock();
  const Overlays& overlays = overlay_threads.overlays();

  void SetUp() override {
    hide_border(app);
    test.backend->drain();
  }

  // Drains the main queue until `done` holds, or fails after a few seconds of real time.
  bool drain_until(const std::function<bool()>& done) {
    if (!test::eventually_serving([&] { test.backend->drain(); }, done, std::chrono::seconds(5))) return false;
    test.backend->drain();
    return true;
  }

  // Waits until exactly `count` overlay threads sleep on the clock.
  bool sleepers(int count) {
    return drain_until([&] { return clock.waiter_count() == count; });
  }
  // Waits until every overlay thread has ended.
  bool all_ended() {
    return drain_until([&] { return overlay_threads.running() == 0; });
  }

  bool exists(const std::string& label) { return app.get_window(label).has_value(); }
};

}  // namespace tarnwick::overlay::testing
