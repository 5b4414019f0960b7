#include "overlay/overlay_shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarnwick::overlay {
namespace {

using framework::ShapeRect;

// The ring: a 3-point band whose outer edge lies 3 points outside the recorded area, rounded with a
// radius of 16 outside and 13 inside; its glow reaches 10 points either way.
constexpr double ring_width = 3;
constexpr double ring_radius = 16;
constexpr double ring_glow = 12;
// The badge's shadow: 18 points of blur, 4 points down.
constexpr double badge_shadow = 18;
constexpr double badge_shadow_drop = 4;

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0, radius = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

struct Span {
  double left = 0, right = 0;
  bool operator==(const Span&) const = default;
};

// The whole-point span of `box` on the row of points [y, y + 1), measured at the row's middle.
std::optional<Span> row_span(const Box& box, double y) {
  const double middle = y + 0.5;
  if (box.empty() || middle < box.top || middle >= box.bottom) return std::nullopt;
  double inset = 0;
  const double radius = std::min({box.radius, (box.right - box.left) / 2, (box.bottom - box.top) / 2});
  if (radius > 0) {
    const double from_top = middle - box.top;
    const double from_bottom = box.bottom - middle;
    const double into_corner = radius - std::min(from_top, from_bottom);
    if (into_corner > 0) inset = radius - std::sqrt(std::max(0.0, radius * radius - into_corner * into_corner));
  }
  const Span span{std::round(box.left + inset), std::round(box.right - inset)};
  if (span.right <= span.left) return std::nullopt;
  return span;
}

// The rows of `outer` minus `inner`, with runs of equal rows merged into one rectangle each.
std::vector<ShapeRect> rasterise(const Box& outer, const Box* inner) {
  std::vector<ShapeRect> rects;
  std::vector<Span> open_spans;
  double open_top = 0;
  auto close_run = [&](double bottom) {
    for (const Span& span : open_spans)
      rects.push_back({span.left, open_top, span.right - span.left, bottom - open_top});
  };
  const double first = std::floor(outer.top);
  const double last = std::ceil(outer.bottom);
  for (double y = first; y <= last; ++y) {
    std::vector<Span> spans;
    if (auto whole = row_span(outer, y)) {
      auto hole = inner ? row_span(*inner, y) : std::nullopt;
      if (!hole || hole->right <= whole->left || hole->left >= whole->right) {
        spans.push_back(*whole);
      } else {
        if (hole->left > whole->left) spans.push_back({whole->left, hole->left});
        if (hole->right < whole->right) spans.push_back({hole->right, whole->right});
      }
    }
    if (spans != open_spans) {
      close_run(y);
      open_spans = std::move(spans);
      open_top = y;
    }
  }
  close_run(last + 1);
  return rects;
}

void append(std::vector<ShapeRect>& to, const std::vector<ShapeRect>& rects) {
  to.insert(to.end(), rects.begin(), rects.end());
}

}  // namespace

framework::PaintShape border_paint_shape(system::Size window, double pad, bool ring) {
  framework::PaintShape shape;
  const double width = window.width;
  const double height = window.height;
  if (ring) {
    const Box outer{pad - ring_width, pad - ring_width, width - pad + ring_width, height - pad + ring_width,
                    ring_radius};
    const Box inner{pad, pad, width - pad, height - pad, ring_radius - ring_width};
    append(shape.solid, rasterise(outer, &inner));
    const Box glow_outer{outer.left - ring_glow, outer.top - ring_glow, outer.right + ring_glow,
                         outer.bottom + ring_glow, 0};
    const Box glow_inner{inner.left + ring_glow, inner.top + ring_glow, inner.right - ring_glow,
                         inner.bottom - ring_glow, 0};
    append(shape.soft, rasterise(glow_outer, glow_inner.empty() ? nullptr : &glow_inner));
  }
  const double badge_right = width - pad - badge_inset;
  const double badge_top = pad + badge_inset;
  const Box badge{badge_right - badge_width, badge_top, badge_right, badge_top + badge_height, badge_height / 2};
  append(shape.solid, rasterise(badge, nullptr));
  const Box badge_glow{badge.left - badge_shadow, badge.top - badge_shadow + badge_shadow_drop,
                       badge.right + badge_shadow, badge.bottom + badge_shadow + badge_shadow_drop, 0};
  append(shape.soft, rasterise(badge_glow, nullptr));
  return shape;
}

framework::PaintShape countdown_paint_shape(system::Size window, double corner_radius) {
  framework::PaintShape shape;
  shape.solid = rasterise(Box{0, 0, window.width, window.height, corner_radius}, nullptr);
  shape.soft = {ShapeRect{0, 0, window.width, window.height}};
  return shape;
}

}  // namespace tarnwick::overlay
