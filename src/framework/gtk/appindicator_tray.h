#pragma once
// A tray icon through Ayatana AppIndicator (StatusNotifierItem on the session bus): the menu as a
// GtkMenu, the picture written as a PNG into a private folder of the runtime directory (the indicator
// takes icon names, not pixels; a template picture as a symbolic icon, which the panel recolours), the
// tooltip as the indicator's title and the title as its label.
// Works with no tray host running: the icon then simply shows nowhere. Main thread only.

#include <memory>
#include <string>

#include "core/result.h"
#include "framework/native_tray.h"

namespace tarnwick::framework::gtk {

class AppIndicatorTray final : public NativeTray {
 public:
  // GTK must be initialised. `icon_folder` empty: a folder under $XDG_RUNTIME_DIR (or the temp folder).
  static core::Result<std::unique_ptr<AppIndicatorTray>> create(const TrayState& state, TrayItemHandler on_item,
                                                                std::string icon_folder = {});
  AppIndicatorTray(const AppIndicatorTray&) = delete;
  AppIndicatorTray& operator=(const AppIndicatorTray&) = delete;
  ~AppIndicatorTray() override;

  core::Result<void> set_menu(const Menu& menu) override;
  core::Result<void> set_icon(const std::optional<Image>& icon, bool is_template) override;
  core::Result<void> set_tooltip(const std::string& tooltip) override;
  core::Result<void> set_title(const std::string& title) override;
  core::Result<void> set_visible(bool visible) override;

  // For tests: activates the menu item with `item_id` as a click would; false when there is none.
  bool activate_item(const std::string& item_id);
  // For tests: the current picture's file (folder and name), empty without a picture.
  std::string icon_path() const;
  // For tests: the icon name and the theme folder the indicator was told, as a tray host reads them.
  std::string icon_name() const;
  std::string icon_theme_path() const;

  struct Impl;

 private:
  explicit AppIndicatorTray(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace tarnwick::framework::gtk
