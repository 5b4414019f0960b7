#pragma once
// An application on the fake backend with the overlays' services: a manual clock whose sleeps block
// until the test advances it, and a scripted window list. The clock outlives every test, because the
// overlay threads are detached; each test ends by retiring them (a new capture stamp and border
// generation) and running the clock on until none of them sleeps any more.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "core/manual_clock.h"
#include "overlay/border.h"
#include "overlay/countdown.h"
#include "overlay/overlay_services.h"
#include "overlay/overlay_slots.h"
#include "system/fake/fake_window_list.h"
#include "tests/framework/bridge_test_app.h"

namespace tarnwick::overlay::testing {

inline core::ManualClock& overlay_test_clock() {
  static auto* clock = new core::ManualClock(core::SleepAdvances::No);  // never destroyed: see above
  return *clock;
}

struct OverlayFixture : ::testing::Test {
  framework::bridge_testing::BridgeApp test = framework::bridge_testing::BridgeApp::build();
  framework::AppHandle app = test.handle();
  core::ManualClock& clock = overlay_test_clock();
  std::shared_ptr<system::fake::FakeWindowList> windows = std::make_shared<system::fake::FakeWindowList>();

  void SetUp() override {
    ASSERT_EQ(clock.waiter_count(), 0) << "a thread of an earlier test still sleeps";
    app.manage(std::make_shared<OverlayServices>(OverlayServices{clock, windows}));
    hide_border(app);
    countdown_deadline().clear();
    countdown_started().store(false);
    test.backend->drain();
  }

  void TearDown() override {
    countdown_capture().fetch_add(1);
    border_generation().fetch_add(1);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (clock.waiter_count() > 0 && std::chrono::steady_clock::now() < give_up) {
      clock.advance(std::chrono::hours(24 * 365));
      test.backend->drain();
      std::this_thread::yield();
    }
    EXPECT_EQ(clock.waiter_count(), 0);
  }

  // Drains the main queue until `done` holds, or fails after a few seconds of real time.
  bool drain_until(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      test.backend->drain();
      std::this_thread::yield();
    }
    test.backend->drain();
    return true;
  }

  // Waits until exactly `count` overlay threads sleep on the clock.
  bool sleepers(int count) {
    return drain_until([&] { return clock.waiter_count() == count; });
  }

  bool exists(const std::string& label) { return app.get_window(label).has_value(); }
};

}  // namespace tarnwick::overlay::testing
