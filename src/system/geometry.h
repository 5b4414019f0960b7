#pragma once
// Plain geometry of the desktop shared by every service and the framework's windows: points in the
// global space (origin at the primary display's top-left, x right, y down), sizes and rectangles in
// points, and pixel rectangles on the X root window. Points are X pixels divided by the display's
// scale. Values only; no thread or failure concerns.

#include <cstdint>

namespace tarnwick::system {

struct Point {
  double x = 0;
  double y = 0;

  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;

  bool operator==(const Size&) const = default;
};

// A rectangle in global points. A point belongs to it when left <= x < left + w and top <= y < top + h.
struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  bool contains(Point point) const { return x <= point.x && point.x < x + w && y <= point.y && point.y < y + h; }
  Point origin() const { return {x, y}; }
  Size size() const { return {w, h}; }
  bool operator==(const Rect&) const = default;
};

// A rectangle of device pixels, relative to the top-left corner of the X root window.
struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t w = 0;
  std::uint32_t h = 0;

  bool operator==(const PixelRect&) const = default;
};

}  // namespace tarnwick::system
