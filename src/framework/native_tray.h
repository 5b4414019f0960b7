#pragma once
// The seam between the framework's tray icons and a desktop's notification area: one native icon with
// its menu. Created and used on the main thread only; a choice from its menu comes back through the
// handler given at creation, on the main thread. Failures are values.

#include <functional>
#include <optional>
#include <string>

#include "core/result.h"
#include "framework/image.h"
#include "framework/menu.h"

namespace tarnwick::framework {

// Everything a tray icon shows.
struct TrayState {
  std::string id;
  Menu menu;
  std::optional<Image> icon;
  bool icon_is_template = false;  // drawn in the panel's own colour where the desktop can
  std::string tooltip;
  std::string title;  // text beside the icon
  bool visible = true;
};

using TrayItemHandler = std::function<void(const std::string& item_id)>;

class NativeTray {
 public:
  virtual ~NativeTray() = default;
  virtual core::Result<void> set_menu(const Menu& menu) = 0;
  virtual core::Result<void> set_icon(const std::optional<Image>& icon, bool is_template) = 0;
  virtual core::Result<void> set_tooltip(const std::string& tooltip) = 0;
  virtual core::Result<void> set_title(const std::string& title) = 0;
  virtual core::Result<void> set_visible(bool visible) = 0;
};

}  // namespace tarnwick::framework
