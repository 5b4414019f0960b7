#include "config/default_icon.h"

namespace tarnwick::config {
namespace {

using Pixels = std::array<std::uint8_t, default_icon_size * default_icon_size * 4>;

constexpr bool in_circle(int x, int y) {
  const int dx = 2 * x + 1 - 32, dy = 2 * y + 1 - 32;
  return dx * dx + dy * dy <= 30 * 30;
}

// The pointer: a triangle with its tip at (11, 8), and a short tail.
constexpr bool in_pointer(int x, int y) {
  const bool head = y >= 8 && y <= 21 && x >= 11 && (x - 11) <= (y - 8) * 7 / 10 && (x - 11) * 10 >= 0;
  const bool tail = x >= 15 && x <= 17 && y >= 18 && y <= 24 && (x - 15) >= (y - 18) / 3 - 1;
  return head || tail;
}

// Three short rays above and to the left of the tip.
constexpr bool in_rays(int x, int y) {
  return (x == 10 && y >= 3 && y <= 5) || (y == 7 && x >= 4 && x <= 6) || (x - y == 0 && x >= 5 && x <= 7);
}

constexpr Pixels draw() {
  Pixels pixels{};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * 32 + x) * 4;
      std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
      if (in_circle(x, y)) red = 124, green = 58, blue = 237, alpha = 255;
      if (in_circle(x, y) && (in_pointer(x, y) || in_rays(x, y))) red = green = blue = 255;
      pixels[at] = red, pixels[at + 1] = green, pixels[at + 2] = blue, pixels[at + 3] = alpha;
    }
  }
  return pixels;
}

constexpr Pixels icon_pixels = draw();

}  // namespace

const Pixels& default_icon_rgba() { return icon_pixels; }

framework::IconView default_window_icon() {
  return framework::IconView{std::span<const std::uint8_t>(icon_pixels.data(), icon_pixels.size()), default_icon_size,
                             default_icon_size};
}

}  // namespace tarnwick::config
