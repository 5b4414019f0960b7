#pragma once
// Screenshots of a display or of an area of one, at the display's own pixel density. The capture worker
// calls these on its thread; any thread may. An unknown display, or an area that does not lie within
// its display, is an error, as is a failed grab. Windows named in `left_out` (our overlays) are painted
// over with what lies beneath them, and so are the places in `vacated` (global points) that one of them
// has just left (see system::ScreenCapture).

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "system/screen_capture.h"

namespace tarnwick::system {
class DisplayProvider;
}

namespace tarnwick::platform {

core::Result<std::vector<std::uint32_t>> active_display_ids(system::DisplayProvider& displays);

core::Result<system::RgbaImage> capture_display(system::DisplayProvider& displays, system::ScreenCapture& capture,
                                                std::uint32_t display_id,
                                                const std::vector<std::uint64_t>& left_out = {},
                                                const std::vector<system::Rect>& vacated = {});

// The area is in points relative to the display's top-left corner.
core::Result<system::RgbaImage> capture_display_area(system::DisplayProvider& displays, system::ScreenCapture& capture,
                                                     std::uint32_t display_id, std::uint32_t x, std::uint32_t y,
                                                     std::uint32_t width, std::uint32_t height,
                                                     const std::vector<std::uint64_t>& left_out = {},
                                                     const std::vector<system::Rect>& vacated = {});

}  // namespace tarnwick::platform
