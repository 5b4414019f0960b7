#pragma once
// The overlays' detached threads (the countdown's timer and watchdog, the border's tracker) sleep on a
// manual clock that moves only when the test moves it, so they act only when a test asks. When the
// test ends they are retired (a new capture stamp and border generation make them do nothing once
// awake), every sleep runs through, and the test waits until none of them runs any more, so the clock
// and the application can go.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "core/detached_threads.h"
#include "core/manual_clock.h"
#include "framework/app_handle.h"
#include "overlay/overlay_slots.h"
#include "overlay/overlays.h"
#include "system/window_list.h"
#include "tests/support/eventually.h"

namespace tarnwick::overlay::testing {

class ParkedOverlayThreads {
 public:
  // `drain` runs the main queue, where a thread on its way out may wait for the main thread; tests whose
  // own thread is the main thread and posts nothing pass none.
  ParkedOverlayThreads(const framework::AppHandle& app, std::shared_ptr<system::WindowList> windows,
                       std::function<void()> drain = {})
      : m_overlays{app, m_clock, std::move(windows), m_threads}, m_drain(std::move(drain)) {
    countdown_deadline().clear();
    countdown_started().store(false);
    border_window_number().store(0);
  }
  ParkedOverlayThreads(const ParkedOverlayThreads&) = delete;
  ParkedOverlayThreads& operator=(const ParkedOverlayThreads&) = delete;
  ~ParkedOverlayThreads() {
    pending_border().stamp_new_capture();
    border_generation().fetch_add(1);
    pending_border().clear();
    countdown_deadline().clear();
    border_window_number().store(0);
    m_clock.run_sleeps_through();
    EXPECT_TRUE(wait_until_none_runs()) << m_threads->running() << " overlay threads still run";
  }

  core::ManualClock& clock() { return m_clock; }
  // The overlays' services for the code under test: this clock, the window list, these threads.
  const Overlays& overlays() const { return m_overlays; }
  // How many overlay threads have started and not yet ended.
  int running() const { return m_threads->running(); }

 private:
  bool wait_until_none_runs() {
    constexpr std::chrono::seconds limit(10);
    if (!m_drain) return m_threads->wait_until_none(limit);
    return test::eventually_serving(
        m_drain, [&] { return m_threads->running() == 0; }, limit);
  }

  core::ManualClock m_clock{core::SleepAdvances::No};
  std::shared_ptr<core::DetachedThreads> m_threads = std::make_shared<core::DetachedThreads>();
  const Overlays m_overlays;  // after what it refers to
  std::function<void()> m_drain;
};

}  // namespace tarnwick::overlay::testing
