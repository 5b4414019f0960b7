#include "bench/synthetic_screenshot.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tarnwick::bench {
namespace {

struct Canvas {
  system::RgbaImage& image;

  void put(int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return;
    std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    pixel[0] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
    pixel[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
    pixel[2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
    pixel[3] = 255;
  }
  void fill(int x0, int y0, int w, int h, int r, int g, int b) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) put(x, y, r, g, b);
  }
  // A horizontal run of glyph-like strokes with grey anti-aliased edges, like a line of small text.
  void text_line(std::mt19937& random, int x0, int y0, int length, int ink) {
    int x = x0;
    while (x < x0 + length) {
      const int word = 3 + static_cast<int>(random() % 8);
      for (int letter = 0; letter < word && x < x0 + length; ++letter, x += 7) {
        const unsigned shape = random();
        for (int row = 0; row < 10; ++row)
          for (int column = 0; column < 6; ++column) {
            const bool stem = (shape >> (column % 5)) & 1 && (row > 1 || (shape >> 7) & 1);
            const bool bar = (row == 4 || row == 9) && (shape >> (8 + column)) & 1;
            if (stem || bar)
              put(x + column, y0 + row, ink, ink, ink + 10);
            else if ((shape >> ((row + column) % 16)) & 1 && (column == 0 || column == 5))
              put(x + column, y0 + row, 160, 160, 170);  // anti-aliasing fringe
          }
      }
      x += 6;  // word gap
    }
  }
};

// Smooth multi-octave value noise in 0..1.
double value_noise(double x, double y, unsigned seed) {
  auto hash = [seed](int i, int j) {
    unsigned h = static_cast<unsigned>(i) * 374761393u + static_cast<unsigned>(j) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
  };
  double total = 0, amplitude = 0.5, frequency = 1.0 / 64;
  for (int octave = 0; octave < 5; ++octave, amplitude *= 0.5, frequency *= 2) {
    const double fx = x * frequency, fy = y * frequency;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double top = hash(ix, iy) + (hash(ix + 1, iy) - hash(ix, iy)) * sx;
    const double bottom = hash(ix, iy + 1) + (hash(ix + 1, iy + 1) - hash(ix, iy + 1)) * sx;
    total += amplitude * (top + (bottom - top) * sy);
  }
  return total;
}

void photograph(Canvas& canvas, std::mt19937& random, int x0, int y0, int w, int h) {
  std::normal_distribution<double> grain(0.0, 3.0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double sky = static_cast<double>(y) / h;
      const double land = value_noise(x + x0, y + y0, 1), leaves = value_noise(x, y, 2), light = value_noise(x, y, 3);
      const int r = static_cast<int>(60 + 120 * land * (1 - sky) + 90 * sky * light + grain(random));
      const int g = static_cast<int>(80 + 140 * leaves * (1 - sky * 0.5) + grain(random));
      const int b = static_cast<int>(50 + 60 * land + 150 * sky + grain(random));
      canvas.put(x0 + x, y0 + y, r, g, b);
    }
}

void window_frame(Canvas& canvas, int x, int y, int w, int h, int title_shade) {
  canvas.fill(x - 1, y - 1, w + 2, h + 2, 90, 90, 100);  // border
  for (int row = 0; row < 30; ++row)                     // title bar gradient
    canvas.fill(x, y + row, w, 1, title_shade - row, title_shade - row, title_shade + 8 - row);
  canvas.fill(x + w - 28, y + 8, 14, 14, 210, 80, 70);  // close button
  canvas.fill(x, y + 30, w, h - 30, 250, 250, 252);
}

}  // namespace

system::RgbaImage synthetic_screenshot(std::uint32_t width, std::uint32_t height, ScreenContent content) {
  system::RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  Canvas canvas{image};
  std::mt19937 random(20240611);
  const int w = static_cast<int>(width), h = static_cast<int>(height);

  for (int y = 0; y < h; ++y) canvas.fill(0, y, w, 1, 40 + y * 60 / h, 70 + y * 50 / h, 110 + y * 40 / h);

  // File list window, behind the browser.
  window_frame(canvas, w * 55 / 100, h * 12 / 100, w * 40 / 100, h * 70 / 100, 225);
  for (int row = 0; row < 26; ++row) {
    const int y = h * 12 / 100 + 44 + row * 26;
    if (row % 2) canvas.fill(w * 55 / 100, y - 4, w * 40 / 100, 26, 243, 244, 247);
    canvas.fill(w * 55 / 100 + 12, y, 16, 16, 80 + row * 5 % 120, 140, 200 - row * 7 % 100);  // icon
    canvas.text_line(random, w * 55 / 100 + 40, y + 3, 180 + static_cast<int>(random() % 200), 40);
  }

  // Browser window with toolbar, text and a photograph.
  const int bx = w * 5 / 100, by = h * 6 / 100, bw = w * 62 / 100, bh = h * 82 / 100;
  window_frame(canvas, bx, by, bw, bh, 235);
  canvas.fill(bx, by + 30, bw, 40, 236, 237, 240);
  canvas.fill(bx + 120, by + 38, bw - 240, 24, 255, 255, 255);
  canvas.text_line(random, bx + 130, by + 45, 300, 60);
  int text_y = by + 90;
  for (int paragraph = 0; paragraph < 3; ++paragraph, text_y += 16) {
    for (int line = 0; line < 5; ++line, text_y += 18)
      canvas.text_line(random, bx + 40, text_y, bw - 80 - static_cast<int>(random() % 200), 30);
  }
  if (content == ScreenContent::Mixed) {
    photograph(canvas, random, bx + 40, text_y + 10, bw * 62 / 100, bh * 48 / 100);
    for (int line = 0; line < 6; ++line)
      canvas.text_line(random, bx + 40 + bw * 62 / 100 + 20, text_y + 10 + line * 18, bw * 30 / 100, 30);
  } else {
    for (int line = 0; line < 20; ++line, text_y += 18)
      canvas.text_line(random, bx + 40, text_y, bw - 80 - static_cast<int>(random() % 300), 30);
  }

  // Task bar.
  canvas.fill(0, h - 40, w, 40, 28, 30, 36);
  for (int icon = 0; icon < 9; ++icon)
    canvas.fill(12 + icon * 44, h - 32, 24, 24, 60 + icon * 20, 120, 220 - icon * 15);
  canvas.text_line(random, w - 90, h - 26, 60, 220);
  return image;
}

}  // namespace tarnwick::bench
