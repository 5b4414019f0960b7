#include "session/tray_icon.h"

#include <algorithm>
#include <cmath>

#include "framework/png_image.h"
#include "session/tray_icon_png.h"

namespace tarnwick::session {

std::span<const std::uint8_t> tray_icon_png() { return embedded_tray_icon_png(); }

core::Result<framework::Image> tray_icon_image() { return framework::decode_png(tray_icon_png()); }

framework::Image recording_tray_icon() {
  framework::Image image;
  image.width = tray_icon_side;
  image.height = tray_icon_side;
  image.rgba.assign(std::size_t{tray_icon_side} * tray_icon_side * 4, 0);
  // Single precision throughout, so the edge pixels of the disc come out the same on every build.
  constexpr float centre = 15.5f;
  constexpr float disc_radius = 14.5f;
  constexpr float square_half_side = 5.5f;
  for (std::uint32_t row = 0; row < tray_icon_side; ++row) {
    for (std::uint32_t column = 0; column < tray_icon_side; ++column) {
      const float dy = static_cast<float>(row) - centre;
      const float dx = static_cast<float>(column) - centre;
      const float distance = std::sqrt(dx * dx + dy * dy);
      std::uint8_t* pixel = &image.rgba[(std::size_t{row} * tray_icon_side + column) * 4];
      if (distance <= disc_radius) {
        const float coverage = std::min(1.0f, std::max(0.0f, disc_radius - distance));
        pixel[0] = pixel[1] = pixel[2] = 255;
        pixel[3] = static_cast<std::uint8_t>(coverage * 255.0f);
      }
      if (std::fabs(dx) <= square_half_side && std::fabs(dy) <= square_half_side) {
        pixel[0] = 229;
        pixel[1] = 62;
        pixel[2] = 81;
        pixel[3] = 255;
      }
    }
  }
  return image;
}

}  // namespace tarnwick::session
