#pragma once
// What the overlays need beyond the application handle: the clock their timers sleep on, the window
// list the border tracker reads, and the count of their detached threads still running (so that the
// owner of the clock can wait for them before it goes). Setup manages one of these in the application's state; the
// overlay functions look it up by type. Without it they use the real clock and the border does not follow a recorded
// window.

#include <memory>

#include "core/clock.h"
#include "core/detached_threads.h"
#include "framework/app_handle.h"
#include "system/window_list.h"

namespace tarnwick::overlay {

struct OverlayServices {
  core::Clock& clock;
  std::shared_ptr<system::WindowList> windows;
  std::shared_ptr<core::DetachedThreads> threads;  // may be null: nothing waits for them
};

inline core::Clock& overlay_clock(const framework::AppHandle& app) {
  if (auto services = app.state<OverlayServices>()) return services->clock;
  return core::system_clock();
}

inline std::shared_ptr<system::WindowList> overlay_window_list(const framework::AppHandle& app) {
  if (auto services = app.state<OverlayServices>()) return services->windows;
  return nullptr;
}

// Taken before an overlay thread starts and let go of as the thread's last act.
inline core::DetachedThreads::Ticket overlay_thread_ticket(const framework::AppHandle& app) {
  if (auto services = app.state<OverlayServices>(); services && services->threads) return services->threads->enter();
  return {};
}

}  // namespace tarnwick::overlay
