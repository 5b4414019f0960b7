#pragma once
// Tray icons of the application, found by id. `TrayIconBuilder` makes one (id, menu, icon, tooltip,
// title, menu-event handler); a `TrayIcon` is a handle that looks its icon up again for every request, so
// it can be used from any thread: the work is done on the main thread and callers wait for it. A hidden
// icon keeps its menu, picture and title, and later changes still apply. Failures are values.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "framework/app_handle.h"
#include "framework/image.h"
#include "framework/menu.h"
#include "framework/native_tray.h"

namespace tarnwick::framework {

using MenuEventHandler = std::function<void(AppHandle& app, const MenuEvent& event)>;

class TrayIcon {
 public:
  TrayIcon(AppHandle app, std::string id);

  const std::string& id() const { return m_id; }

  core::Result<void> set_menu(Menu menu) const;
  core::Result<void> set_icon(std::optional<Image> icon) const;
  core::Result<void> set_icon_as_template(bool is_template) const;
  core::Result<void> set_tooltip(std::string tooltip) const;
  core::Result<void> set_title(std::string title) const;
  core::Result<void> set_visible(bool visible) const;
  // What the icon shows now.
  core::Result<TrayState> state() const;

 private:
  AppHandle m_app;
  std::string m_id;
};

class TrayIconBuilder {
 public:
  explicit TrayIconBuilder(std::string id);

  TrayIconBuilder& menu(Menu menu);
  TrayIconBuilder& icon(Image icon);
  TrayIconBuilder& icon_as_template(bool is_template);
  TrayIconBuilder& tooltip(std::string tooltip);
  TrayIconBuilder& title(std::string title);
  TrayIconBuilder& on_menu_event(MenuEventHandler handler);

  // Creates the native icon (on the main thread) and keeps it with the application. Fails when the id
  // is taken or the desktop backend cannot make the icon.
  core::Result<TrayIcon> build(const AppHandle& app);

 private:
  TrayState m_state;
  MenuEventHandler m_handler;
};

// The application's tray icons in creation order, and the first one with `id`.
std::vector<TrayIcon> tray_icons(const AppHandle& app);
std::optional<TrayIcon> tray_by_id(const AppHandle& app, const std::string& id);
// Removes the icon; false when there was none.
bool remove_tray_by_id(const AppHandle& app, const std::string& id);

}  // namespace tarnwick::framework
