#pragma once
// What the overlays need beyond the application handle: the clock their timers sleep on, the window
// list the border tracker reads, and the count of their detached threads still running (so that the
// owner of the clock can wait for them before it goes). Setup manages one of these in the application's
// state before anything can open an overlay; an overlay used without it is a wiring fault and panics
// rather than running on another clock than the program's.

#include <memory>

#include "core/clock.h"
#include "core/detached_threads.h"
#include "core/panic.h"
#include "framework/app_handle.h"
#include "system/window_list.h"

namespace tarnwick::overlay {

struct OverlayServices {
  core::Clock& clock;
  std::shared_ptr<system::WindowList> windows;
  std::shared_ptr<core::DetachedThreads> threads;  // may be null: nothing waits for them
};

// The managed services; they live as long as the application.
inline std::shared_ptr<OverlayServices> overlay_services(const framework::AppHandle& app) {
  auto services = app.state<OverlayServices>();
  if (!services) core::panic("the overlays' services are not managed by the application");
  return services;
}

inline core::Clock& overlay_clock(const framework::AppHandle& app) { return overlay_services(app)->clock; }

// Absent when the desktop has no window list: the border then does not follow a recorded window.
inline std::shared_ptr<system::WindowList> overlay_window_list(const framework::AppHandle& app) {
  return overlay_services(app)->windows;
}

// Taken before an overlay thread starts and let go of as the thread's last act.
inline core::DetachedThreads::Ticket overlay_thread_ticket(const framework::AppHandle& app) {
  if (auto services = overlay_services(app); services->threads) return services->threads->enter();
  return {};
}

}  // namespace tarnwick::overlay
