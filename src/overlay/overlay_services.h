#pragma once
// What the overlays need beyond the application handle: the clock their timers sleep on and the window
// list the border tracker reads. Setup manages one of these in the application's state; the overlay
// functions look it up by type. Without it they use the real clock and the border does not follow a
// recorded window.

#include <memory>

#include "core/clock.h"
#include "framework/app_handle.h"
#include "system/window_list.h"

namespace tarnwick::overlay {

struct OverlayServices {
  core::Clock& clock;
  std::shared_ptr<system::WindowList> windows;
};

inline core::Clock& overlay_clock(const framework::AppHandle& app) {
  if (auto services = app.state<OverlayServices>()) return services->clock;
  return core::system_clock();
}

inline std::shared_ptr<system::WindowList> overlay_window_list(const framework::AppHandle& app) {
  if (auto services = app.state<OverlayServices>()) return services->windows;
  return nullptr;
}

}  // namespace tarnwick::overlay
