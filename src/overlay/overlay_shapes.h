#pragma once
// The parts of the overlay windows that their pages paint, as window shapes: the border's ring just
// outside the recorded area and its status badge inside the area's top-right corner, and the
// countdown's backdrop. Pure geometry in logical points; the layout mirrors the pages' style sheet.

#include "framework/window_settings.h"
#include "system/geometry.h"

namespace tarnwick::overlay {

// The badge's box: "pad" + 10 from the window's top and right edges, wide enough for its longest text.
inline constexpr double badge_inset = 10;
inline constexpr double badge_width = 120;
inline constexpr double badge_height = 28;

framework::PaintShape border_paint_shape(system::Size window, double pad, bool ring);
framework::PaintShape countdown_paint_shape(system::Size window, double corner_radius);

}  // namespace tarnwick::overlay
