#include "platform/display_capture.h"

#include <algorithm>
#include <cmath>

#include "platform/displays.h"
#include "platform/saturating_round.h"
#include "system/display_provider.h"

namespace tarnwick::platform {
namespace {

core::Result<system::RgbaImage> grab(system::ScreenCapture& capture, system::PixelRect area,
                                     const std::vector<std::uint64_t>& left_out) {
  return left_out.empty() ? capture.capture(area) : capture.capture_leaving_out(area, left_out);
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

core::Result<system::RgbaImage> capture_display(const DisplayListing& displays, system::ScreenCapture& capture,
                                                std::uint32_t display_id, const std::vector<std::uint64_t>& left_out) {
  auto area = display_pixels(displays, display_id);
  if (!area) return area.error();
  return grab(capture, *area, left_out);
}

core::Result<system::RgbaImage> capture_display_area(const DisplayListing& displays, system::ScreenCapture& capture,
                                                     std::uint32_t display_id, std::uint32_t x, std::uint32_t y,
                                                     std::uint32_t width, std::uint32_t height,
                                                     const std::vector<std::uint64_t>& left_out) {
  auto area = display_area_pixels(displays, display_id, x, y, width, height);
  if (!area) return area.error();
  return grab(capture, *area, left_out);
}

}  // namespace tarnwick::platform
