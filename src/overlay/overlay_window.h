#pragma once
// The two overlay windows, "countdown" and "border": borderless, transparent, fixed-size windows above
// every other window and on every workspace, never focused, out of the task bar, and click-through.
// `open_overlay_window` must run on the main thread; a window that cannot be built is an error, a
// setting that fails afterwards is dropped (the overlay still shows).

#include <string>

#include "core/result.h"
#include "framework/app_handle.h"
#include "framework/window_settings.h"
#include "system/geometry.h"

namespace tarnwick::overlay {

inline constexpr const char* countdown_window_label = "countdown";
// Points the border window reaches beyond the recorded area on every side.
inline constexpr double border_pad = 26;

struct OverlayWindow {
  std::string label;
  std::string page;  // "index.html#/..."
  std::string title;
  system::Rect frame;  // logical points: position and inner size
  framework::PaintShape shape;
};

framework::WindowSettings overlay_window_settings(const OverlayWindow& overlay);

// Builds the window, then makes it click-through and raises it above every other window.
core::Result<framework::Window> open_overlay_window(const framework::AppHandle& app, const OverlayWindow& overlay);

}  // namespace tarnwick::overlay
