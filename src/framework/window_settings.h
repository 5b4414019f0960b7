#pragma once
// How a window is built: the label it is known by, the page it loads and its look on the desktop.
// Plain data, copied freely between threads; the framework checks it when the window is created.

#include <cstdint>
#include <optional>
#include <string>

namespace tarnwick::framework {

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  bool operator==(const Rgba&) const = default;
};

enum class TitleBarStyle { Visible, Transparent, Overlay };

struct WindowSettings {
  std::string label = "main";
  // A path of the embedded assets ("index.html#/border?pad=26"), or an app://localhost/ address.
  std::string url = "index.html";
  std::string title = "Tarnwick Desktop";
  double width = 800;   // logical points
  double height = 600;  // logical points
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
  bool focused = true;   // takes the focus when first shown
  bool visible = true;   // shown when created
  bool ignore_cursor_events = false;  // click-through
  bool hidden_title = false;
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  std::optional<Rgba> background_color;  // shown before and behind the page
  bool create_at_start = true;  // only read for the windows of the configuration
};

}  // namespace tarnwick::framework
