#pragma once
// How root-window pixels map to global points: the primary display's top-left pixel is the origin and
// every pixel is 1/scale points. The X backends convert with it, both ways, and nothing else does, so
// that every position crossing a seam is in global points; pure arithmetic, any thread.

#include "system/geometry.h"

namespace tarnwick::system {

struct ScreenLayout {
  std::int32_t origin_x = 0;  // root pixel of the primary display's left edge
  std::int32_t origin_y = 0;  // root pixel of the primary display's top edge
  double scale = 1.0;         // pixels per point, the same on every display

  Point to_points(double pixel_x, double pixel_y) const {
    return {(pixel_x - origin_x) / scale, (pixel_y - origin_y) / scale};
  }
  Rect to_points(const PixelRect& pixels) const {
    const Point corner = to_points(pixels.x, pixels.y);
    return {corner.x, corner.y, pixels.w / scale, pixels.h / scale};
  }
  // The root pixel (possibly fractional) at a global point.
  Point to_pixels(Point points) const { return {points.x * scale + origin_x, points.y * scale + origin_y}; }
};

}  // namespace tarnwick::system
