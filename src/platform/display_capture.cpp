#include "platform/display_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/displays.h"
#include "platform/saturating_round.h"
#include "system/display_provider.h"

namespace tarnwick::platform {
namespace {

core::Result<system::DisplayDescription> find_display(system::DisplayProvider& displays, std::uint32_t id) {
  auto listed = displays.list_displays();
  if (!listed) return listed.error();
  for (auto& display : *listed) {
    if (display.id == id) return std::move(display);
  }
  return core::Error(display_not_found, core::ErrorCode::NotFound);
}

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

core::Result<system::RgbaImage> grab(system::ScreenCapture& capture, const system::DisplayDescription& display,
                                     system::PixelRect area, const std::vector<std::uint64_t>& left_out,
                                     const std::vector<system::Rect>& vacated) {
  if (left_out.empty() && vacated.empty()) return capture.capture(area);
  system::LeftOut leaving{left_out, {}};
  for (const system::Rect& place : vacated) {
    const system::PixelRect pixels = pixels_within(display, place);
    if (pixels.w > 0 && pixels.h > 0) leaving.vacated.push_back(pixels);
  }
  return capture.capture_leaving_out(area, leaving);
}

}  // namespace

core::Result<std::vector<std::uint32_t>> active_display_ids(system::DisplayProvider& displays) {
  auto listed = displays.list_displays();
  if (!listed) return listed.error();
  std::vector<std::uint32_t> ids;
  for (const auto& display : *listed) ids.push_back(display.id);
  return ids;
}

core::Result<system::RgbaImage> capture_display(system::DisplayProvider& displays, system::ScreenCapture& capture,
                                                std::uint32_t display_id, const std::vector<std::uint64_t>& left_out,
                                                const std::vector<system::Rect>& vacated) {
  auto display = find_display(displays, display_id);
  if (!display) return display.error();
  return grab(capture, *display, display->pixels, left_out, vacated);
}

core::Result<system::RgbaImage> capture_display_area(system::DisplayProvider& displays, system::ScreenCapture& capture,
                                                     std::uint32_t display_id, std::uint32_t x, std::uint32_t y,
                                                     std::uint32_t width, std::uint32_t height,
                                                     const std::vector<std::uint64_t>& left_out,
                                                     const std::vector<system::Rect>& vacated) {
  auto display = find_display(displays, display_id);
  if (!display) return display.error();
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
  const system::PixelRect area{static_cast<std::int32_t>(pixels.x + static_cast<std::int64_t>(left)),
                               static_cast<std::int32_t>(pixels.y + static_cast<std::int64_t>(top)), right - left,
                               bottom - top};
  return grab(capture, *display, area, left_out, vacated);
}

}  // namespace tarnwick::platform
