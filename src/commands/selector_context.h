#pragma once
// What the selector page offers on its display: the other applications' windows whose centre lies on
// it, the regions saved there and the last region, every rectangle relative to the display's top-left
// corner. Pure; the commands gather the inputs.

#include <cstdint>
#include <string>
#include <vector>

#include "commands/settings.h"
#include "core/json.h"
#include "geometry/displays.h"
#include "system/window_list.h"

namespace tarnwick::commands {

// Windows smaller than this (points) are not offered.
inline constexpr double selector_min_window_width = 80;
inline constexpr double selector_min_window_height = 60;

struct SelectorWindow {
  std::uint32_t id = 0;
  std::string title;     // the window's title, else its application's name
  std::string app_name;  // empty when the system gives none
  system::Rect rect;     // relative to the display

  bool operator==(const SelectorWindow&) const = default;
};

system::Rect relative_to(const system::Rect& rect, const system::Rect& display);

// From the on-screen windows (front to back), the normal, visible windows of other processes with a
// name, at least 80 × 60, whose centre lies on `display` (global points); in the same order.
std::vector<SelectorWindow> selector_windows(const std::vector<system::WindowInfo>& windows,
                                             const system::Rect& display, std::int32_t own_pid);

// The `SelectorContext`: {"display","windows","savedRegions","lastRegion"}.
core::json::Value selector_context_json(const geometry::DisplayInfo& display,
                                        const std::vector<SelectorWindow>& windows, const Settings& settings);

}  // namespace tarnwick::commands
