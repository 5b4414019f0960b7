#pragma once
// How a window is built: the label it is known by, the page it loads and its look on the desktop.
// Plain data, copied freely between threads; the framework checks it when the window is created.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/image.h"

namespace tarnwick::framework {

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  bool operator==(const Rgba&) const = default;
};

// A rectangle in logical points, relative to the window's top-left corner.
struct ShapeRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const ShapeRect&) const = default;
};

// Where a transparent window paints. Without a compositing manager the desktop cannot blend
// transparent pixels (they show black), so the window is cut down to `solid`, what it paints opaquely;
// with one it is cut to `soft`, which also holds its glows and shadows. An empty list means the whole
// window. Outside the shape the window neither shows nor takes clicks.
struct PaintShape {
  std::vector<ShapeRect> solid;
  std::vector<ShapeRect> soft;
  bool operator==(const PaintShape&) const = default;
};

struct WindowSettings {
  std::string label = "main";
  // A path of the embedded assets ("index.html#/border?pad=26"), or an app://localhost/ address.
  std::string url = "index.html";
  std::string title = "Tarnwick Desktop";
  double width = 800;       // logical points
  double height = 600;      // logical points
  std::optional<double> x;  // logical points; centred or placed by the desktop when absent
  std::optional<double> y;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool decorations = true;
  bool shadow = true;
  bool transparent = false;  // window and page background
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool skip_taskbar = false;
  bool focusable = true;
  bool focused = true;                // takes the focus when first shown
  bool visible = true;                // shown when created
  bool ignore_cursor_events = false;  // click-through
  // Kept out of the window manager's hands: no frame (which would take the clicks a click-through
  // window lets pass), no focus, no task-bar entry, on every workspace, stacked by the program.
  bool unmanaged = false;
  // One of the overlays that screenshots leave out: the desktop's window list reports it as such, so
  // that looking a window up by its id passes over it.
  bool excluded_from_capture = false;
  std::optional<Rgba> background_color;   // shown before and behind the page
  std::optional<PaintShape> paint_shape;  // none: the window is a plain rectangle
  // Painted behind a transparent page, scaled to the window, while no compositing manager runs: the
  // desktop cannot blend the page with what lies beneath it then, so a picture of that stands in.
  std::shared_ptr<const Image> backdrop;
  bool create_at_start = true;  // only read for the windows of the configuration
};

}  // namespace tarnwick::framework
