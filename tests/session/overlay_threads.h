#pragma once
// Every capture start opens the countdown, whose watchdog (and the countdown page's timer) is a
// detached thread. Tests give those threads a manual clock that blocks their sleeps, so they never act
// during a test, and retire them when the test ends: a new capture stamp makes them do nothing once
// awake, and the clock runs on until none sleeps any more. The clock is never destroyed, because a
// thread may still be on its way out of a sleep.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "core/manual_clock.h"
#include "framework/app_handle.h"
#include "overlay/overlay_services.h"
#include "overlay/overlay_slots.h"
#include "system/window_list.h"

namespace tarnwick::session::testing {

class ParkedOverlayThreads {
 public:
  ParkedOverlayThreads(const framework::AppHandle& app, std::shared_ptr<system::WindowList> windows) {
    app.manage(std::make_shared<overlay::OverlayServices>(overlay::OverlayServices{clock(), std::move(windows)}));
    overlay::countdown_deadline().clear();
    overlay::countdown_started().store(false);
    overlay::border_window_number().store(0);
  }
  ParkedOverlayThreads(const ParkedOverlayThreads&) = delete;
  ParkedOverlayThreads& operator=(const ParkedOverlayThreads&) = delete;
  ~ParkedOverlayThreads() {
    overlay::countdown_capture().fetch_add(1);
    overlay::border_generation().fetch_add(1);
    overlay::pending_border().clear();
    overlay::countdown_deadline().clear();
    overlay::border_window_number().store(0);
    // A year wakes every sleeper. The next year only once the woken have had a moment to leave: a
    // year per yield would run the clock past what its nanoseconds can count within a second.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (clock().waiter_count() > 0 && std::chrono::steady_clock::now() < give_up) {
      clock().advance(std::chrono::hours(24 * 365));
      const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
      while (clock().waiter_count() > 0 && std::chrono::steady_clock::now() < settled) std::this_thread::yield();
    }
    EXPECT_EQ(clock().waiter_count(), 0) << "an overlay thread still sleeps";
  }

  static core::ManualClock& clock() {
    static auto* parked = new core::ManualClock(core::SleepAdvances::No);
    return *parked;
  }
};

}  // namespace tarnwick::session::testing
