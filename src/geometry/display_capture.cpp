#include "geometry/display_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/displays.h"
#include "geometry/saturating_round.h"
#include "system/display_provider.h"

namespace tarnwick::geometry {
namespace {

// The part of `place` (global points) on the display, in root pixels widened to whole ones.
system::PixelRect pixels_within(const system::DisplayDescription& display, const system::Rect& place) {
  const double display_left = display.pixels.x;
  const double display_top = display.pixels.y;
  const double scale_x = display.bounds.w > 0 ? display.pixels.w / display.bounds.w : 1.0;
  const double scale_y = display.bounds.h > 0 ? display.pixels.h / display.bounds.h : 1.0;
  const double left = std::max(std::floor(display_left + (place.x - display.bounds.x) * scale_x), display_left);
  const double top = std::max(std::floor(display_top + (place.y - display.bounds.y) * scale_y), display_top);
  const double right = std::min(std::ceil(display_left + (place.x + place.w - display.bounds.x) * scale_x),
                                display_left + display.pixels.w);
  const double bottom = std::min(std::ceil(display_top + (place.y + place.h - display.bounds.y) * scale_y),
                                 display_top + display.pixels.h);
  if (!(right > left) || !(bottom > top)) return {};
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::uint32_t>(right - left),
          static_cast<std::uint32_t>(bottom - top)};
}

core::Result<system::RgbaImage> grab(const DisplayListing& displays, system::ScreenCapture& capture,
                                     std::uint32_t display_id, system::PixelRect area,
                                     const std::vector<std::uint64_t>& left_out,
                                     const std::vector<system::Rect>& vacated) {
  if (left_out.empty() && vacated.empty()) return capture.capture(area);
  return capture.capture_leaving_out(area, leaving_out(displays, display_id, left_out, vacated));
}

}  // namespace

core::Result<system::PixelRect> display_pixels(const DisplayListing& displays, std::uint32_t display_id) {
  const system::DisplayDescription* display = displays.find(display_id);
  if (!display) return core::Error(display_not_found, core::ErrorCode::NotFound);
  return display->pixels;
}

core::Result<system::PixelRect> display_area_pixels(const DisplayListing& displays, std::uint32_t display_id,
                                                    std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                                    std::uint32_t height) {
  const system::DisplayDescription* display = displays.find(display_id);
  if (!display) return core::Error(display_not_found, core::ErrorCode::NotFound);
  const std::uint64_t display_width = truncate_to_u32(display->bounds.w);
  const std::uint64_t display_height = truncate_to_u32(display->bounds.h);
  if (width == 0 || height == 0 || std::uint64_t{x} + width > display_width ||
      std::uint64_t{y} + height > display_height)
    return core::Error("the capture area does not lie within its display");

  const system::PixelRect& pixels = display->pixels;
  const double scale_x = display->bounds.w > 0 ? pixels.w / display->bounds.w : 1.0;
  const double scale_y = display->bounds.h > 0 ? pixels.h / display->bounds.h : 1.0;
  const std::uint32_t left = std::min(round_to_u32(x * scale_x), pixels.w);
  const std::uint32_t top = std::min(round_to_u32(y * scale_y), pixels.h);
  const std::uint32_t right = std::min(round_to_u32((std::uint64_t{x} + width) * scale_x), pixels.w);
  const std::uint32_t bottom = std::min(round_to_u32((std::uint64_t{y} + height) * scale_y), pixels.h);
  if (right <= left || bottom <= top) return core::Error("the capture area does not lie within its display");
  return system::PixelRect{static_cast<std::int32_t>(pixels.x + static_cast<std::int64_t>(left)),
                           static_cast<std::int32_t>(pixels.y + static_cast<std::int64_t>(top)), right - left,
                           bottom - top};
}

system::LeftOut leaving_out(const DisplayListing& displays, std::uint32_t display_id,
                            const std::vector<std::uint64_t>& left_out, const std::vector<system::Rect>& vacated) {
  system::LeftOut leaving{left_out, {}};
  const system::DisplayDescription* display = displays.find(display_id);
  if (!display) return leaving;
  for (const system::Rect& place : vacated) {
    const system::PixelRect pixels = pixels_within(*display, place);
    if (pixels.w > 0 && pixels.h > 0) leaving.vacated.push_back(pixels);
  }
  return leaving;
}

core::Result<system::RgbaImage> capture_display(const DisplayListing& displays, system::ScreenCapture& capture,
                                                std::uint32_t display_id, const std::vector<std::uint64_t>& left_out,
                                                const std::vector<system::Rect>& vacated) {
  auto area = display_pixels(displays, display_id);
  if (!area) return area.error();
  return grab(displays, capture, display_id, *area, left_out, vacated);
}

core::Result<system::RgbaImage> capture_display_area(const DisplayListing& displays, system::ScreenCapture& capture,
                                                     std::uint32_t display_id, std::uint32_t x, std::uint32_t y,
                                                     std::uint32_t width, std::uint32_t height,
                                                     const std::vector<std::uint64_t>& left_out,
                                                     const std::vector<system::Rect>& vacated) {
  auto area = display_area_pixels(displays, display_id, x, y, width, height);
  if (!area) return area.error();
  return grab(displays, capture, display_id, *area, left_out, vacated);
}

}  // namespace tarnwick::geometry
