#pragma once
// Screenshots of a display or of an area of one, at the display's own pixel density, on the displays
// as `displays` read them. The capture worker calls these on its thread; any thread may. An unknown
// display, or an area that does not lie within its display, is an error, as is a failed grab. Windows
// named in `left_out` (our overlays) are painted over with what lies beneath them, and so are the places
// in `vacated` (global points) that one of them has just left (see system::ScreenCapture).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/result.h"
#include "system/screen_capture.h"

namespace tarnwick::geometry {

class DisplayListing;

// The root pixels of a whole display, and of an area of one given in points relative to its corner.
core::Result<system::PixelRect> display_pixels(const DisplayListing& displays, std::uint32_t display_id);
core::Result<system::PixelRect> display_area_pixels(const DisplayListing& displays, std::uint32_t display_id,
                                                    std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                                    std::uint32_t height);

// What a screenshot of display `display_id` leaves out: the windows `left_out`, and the parts of the
// places `vacated` (global points) on that display, in root pixels widened to whole ones. Places off
// the display, or on an unknown display, are dropped.
system::LeftOut leaving_out(const DisplayListing& displays, std::uint32_t display_id,
                            const std::vector<std::uint64_t>& left_out, const std::vector<system::Rect>& vacated);

core::Result<system::RgbaImage> capture_display(const DisplayListing& displays, system::ScreenCapture& capture,
                                                std::uint32_t display_id,
                                                const std::vector<std::uint64_t>& left_out = {},
                                                const std::vector<system::Rect>& vacated = {});

// The area is in points relative to the display's top-left corner.
core::Result<system::RgbaImage> capture_display_area(const DisplayListing& displays, system::ScreenCapture& capture,
                                                     std::uint32_t display_id, std::uint32_t x, std::uint32_t y,
                                                     std::uint32_t width, std::uint32_t height,
                                                     const std::vector<std::uint64_t>& left_out = {},
                                                     const std::vector<system::Rect>& vacated = {});

}  // namespace tarnwick::geometry
