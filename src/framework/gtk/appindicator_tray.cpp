#include "framework/gtk/appindicator_tray.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/panic.h"
#include "framework/gtk/gtk_handles.h"

namespace tarnwick::framework::gtk {
namespace {

// Shown by hosts when the program gave no picture.
constexpr const char* fallback_icon_name = "application-x-executable";
constexpr const char* item_id_key = "tarnwick-menu-item-id";

// Without a tray host the indicator library shows a status icon, and looks for the icon folder in the
// default icon theme's search path; when the folder is not there yet it reads past the end of the
// path list (a fault of the library, seen as a crash under AddressSanitizer). So the folder is put
// there first.
void add_to_icon_search_path(const std::string& folder) {
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  if (theme == nullptr) return;
  gchar** paths = nullptr;
  gint count = 0;
  gtk_icon_theme_get_search_path(theme, &paths, &count);
  bool present = false;
  for (gint i = 0; i < count && !present; ++i) present = folder == paths[i];
  g_strfreev(paths);
  if (!present) gtk_icon_theme_append_search_path(theme, folder.c_str());
}

}  // namespace

struct AppIndicatorTray::Impl {
  GObjectPtr<AppIndicator> indicator;
  TrayItemHandler on_item;
  std::filesystem::path icon_folder;
  std::string icon_file;  // the current picture's file name in the folder, empty when none
  unsigned icon_serial = 0;
  std::string tooltip;

  ~Impl() {
    if (indicator) {
      disconnect_current_menu();
      app_indicator_set_status(indicator.get(), APP_INDICATOR_STATUS_PASSIVE);
    }
    indicator.reset();
    std::error_code error;
    if (!icon_folder.empty()) std::filesystem::remove_all(icon_folder, error);  // only our own pictures
  }

  // The bus side may keep a menu alive after it is replaced or the icon goes: its items must not call
  // back into us.
  void disconnect_current_menu() {
    GtkMenu* menu = app_indicator_get_menu(indicator.get());
    if (menu == nullptr) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* node = children; node != nullptr; node = node->next)
      g_signal_handlers_disconnect_by_data(node->data, this);
    g_list_free(children);
  }

  static void on_activate(GtkMenuItem* item, gpointer data) {
    try {
      auto* impl = static_cast<Impl*>(data);
      const auto* id = static_cast<const std::string*>(g_object_get_data(G_OBJECT(item), item_id_key));
      if (id != nullptr && impl->on_item) impl->on_item(*id);
    } catch (...) {
      core::report_panic(core::panic_info_from_current_exception());
    }
  }

  GtkWidget* build_menu(const Menu& menu) {
    GtkWidget* widget = gtk_menu_new();
    for (const MenuEntry& entry : menu.entries()) {
      GtkWidget* child = nullptr;
      if (const auto* item = std::get_if<MenuItem>(&entry)) {
        if (item->checked) {
          child = gtk_check_menu_item_new_with_label(item->text.c_str());
          // Before the handler is connected: setting the mark activates the item.
          gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(child), *item->checked ? TRUE : FALSE);
        } else {
          child = gtk_menu_item_new_with_label(item->text.c_str());
        }
        gtk_widget_set_sensitive(child, item->enabled ? TRUE : FALSE);
        g_object_set_data_full(G_OBJECT(child), item_id_key, new std::string(item->id),
                               [](gpointer id) { delete static_cast<std::string*>(id); });
        g_signal_connect(child, "activate", G_CALLBACK(on_activate), this);
      } else {
        child = gtk_separator_menu_item_new();
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(widget), child);
    }
    gtk_widget_show_all(widget);
    return widget;
  }

  // A template picture means only its shape: on Linux that is a symbolic icon, which the panel draws in
  // its own foreground colour, so it shows on dark and light panels alike. GTK's raster form of one is a
  // ".symbolic.png" under a "-symbolic" name whose opaque pixels are black (black is the foreground).
  core::Result<void> write_icon(const Image& image, bool is_template) {
    if (!image.is_valid()) return core::Error("tray: the image's size and pixels do not agree");
    std::error_code error;
    std::filesystem::create_directories(icon_folder, error);
    if (error) return core::Error("tray: cannot create " + icon_folder.string() + ": " + error.message());
    // A new name for every picture: hosts cache icons by name.
    const std::string name = "icon-" + std::to_string(++icon_serial) + (is_template ? "-symbolic" : "");
    const std::string file = name + (is_template ? ".symbolic.png" : ".png");
    std::vector<std::uint8_t> pixels = image.rgba;
    if (is_template) {
      for (std::size_t index = 0; index + 3 < pixels.size(); index += 4)
        pixels[index] = pixels[index + 1] = pixels[index + 2] = 0;
    }
    auto pixbuf = adopt_gobject(gdk_pixbuf_new_from_data(pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                         static_cast<int>(image.width), static_cast<int>(image.height),
                                                         static_cast<int>(image.width * 4), nullptr, nullptr));
    if (!pixbuf) return core::Error("tray: cannot wrap the image");
    GError* raw_error = nullptr;
    if (!gdk_pixbuf_save(pixbuf.get(), (icon_folder / file).c_str(), "png", &raw_error, nullptr)) {
      GErrorPtr saved(raw_error);
      return core::Error(std::string("tray: cannot write the icon: ") + (saved ? saved->message : "unknown error"));
    }
    const std::string previous = icon_file;
    icon_file = file;
    add_to_icon_search_path(std::filesystem::absolute(icon_folder, error).string());
    app_indicator_set_icon_theme_path(indicator.get(), icon_folder.c_str());
    app_indicator_set_icon_full(indicator.get(), name.c_str(), tooltip.c_str());
    if (!previous.empty()) std::filesystem::remove(icon_folder / previous, error);
    return core::ok();
  }
};

AppIndicatorTray::AppIndicatorTray(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
AppIndicatorTray::~AppIndicatorTray() = default;

core::Result<std::unique_ptr<AppIndicatorTray>> AppIndicatorTray::create(const TrayState& state,
                                                                         TrayItemHandler on_item,
                                                                         std::string icon_folder) {
  if (state.id.empty()) return core::Error("tray: an icon needs an id");
  auto impl = std::make_unique<Impl>();
  impl->on_item = std::move(on_item);
  impl->tooltip = state.tooltip;
  if (icon_folder.empty()) {
    const char* runtime = g_get_user_runtime_dir();  // $XDG_RUNTIME_DIR, else the user's cache folder
    icon_folder = std::string(runtime) + "/" + state.id + "-" + std::to_string(getpid()) + "-tray";
  }
  impl->icon_folder = icon_folder;
  impl->indicator =
      adopt_gobject(app_indicator_new(state.id.c_str(), fallback_icon_name, APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
  if (!impl->indicator) return core::Error("tray: cannot create the indicator");
  std::unique_ptr<AppIndicatorTray> tray(new AppIndicatorTray(std::move(impl)));
  // An indicator without a menu never shows, so there is always one, if empty.
  if (auto menu = tray->set_menu(state.menu); !menu) return menu.error();
  if (auto icon = tray->set_icon(state.icon, state.icon_is_template); !icon) return icon.error();
  if (auto tooltip = tray->set_tooltip(state.tooltip); !tooltip) return tooltip.error();
  if (auto title = tray->set_title(state.title); !title) return title.error();
  if (auto visible = tray->set_visible(state.visible); !visible) return visible.error();
  return tray;
}

core::Result<void> AppIndicatorTray::set_menu(const Menu& menu) {
  // The indicator sinks the floating menu and drops the one it had.
  m_impl->disconnect_current_menu();
  app_indicator_set_menu(m_impl->indicator.get(), GTK_MENU(m_impl->build_menu(menu)));
  return core::ok();
}

core::Result<void> AppIndicatorTray::set_icon(const std::optional<Image>& icon, bool is_template) {
  if (!icon) {
    m_impl->icon_file.clear();
    app_indicator_set_icon_full(m_impl->indicator.get(), fallback_icon_name, m_impl->tooltip.c_str());
    return core::ok();
  }
  return m_impl->write_icon(*icon, is_template);
}

core::Result<void> AppIndicatorTray::set_tooltip(const std::string& tooltip) {
  m_impl->tooltip = tooltip;
  // Hosts show the item's title as its tooltip.
  app_indicator_set_title(m_impl->indicator.get(), tooltip.c_str());
  return core::ok();
}

core::Result<void> AppIndicatorTray::set_title(const std::string& title) {
  app_indicator_set_label(m_impl->indicator.get(), title.c_str(), title.c_str());
  return core::ok();
}

core::Result<void> AppIndicatorTray::set_visible(bool visible) {
  app_indicator_set_status(m_impl->indicator.get(),
                           visible ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
  return core::ok();
}

bool AppIndicatorTray::activate_item(const std::string& item_id) {
  GtkMenu* menu = app_indicator_get_menu(m_impl->indicator.get());
  if (menu == nullptr) return false;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  bool found = false;
  for (GList* node = children; node != nullptr && !found; node = node->next) {
    const auto* id = static_cast<const std::string*>(g_object_get_data(G_OBJECT(node->data), item_id_key));
    if (id != nullptr && *id == item_id) {
      gtk_menu_item_activate(GTK_MENU_ITEM(node->data));
      found = true;
    }
  }
  g_list_free(children);
  return found;
}

std::string AppIndicatorTray::icon_path() const {
  if (m_impl->icon_file.empty()) return {};
  return (m_impl->icon_folder / m_impl->icon_file).string();
}

std::string AppIndicatorTray::icon_name() const {
  const gchar* name = app_indicator_get_icon(m_impl->indicator.get());
  return name ? name : "";
}

std::string AppIndicatorTray::icon_theme_path() const {
  const gchar* path = app_indicator_get_icon_theme_path(m_impl->indicator.get());
  return path ? path : "";
}

}  // namespace tarnwick::framework::gtk
