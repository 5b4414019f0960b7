#include "framework/gtk/appindicator_tray.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "session/tray_icon.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::framework::gtk {
namespace {

class AppIndicatorTrayTest : public testing::Test {
 protected:
  void SetUp() override { TARNWICK_NEEDS(gtk_init_check(nullptr, nullptr), "a display for GTK"); }

  TrayState state() const {
    TrayState state;
    state.id = "tarnwick-tray-test";
    state.tooltip = "Tarnwick Desktop";
    EXPECT_TRUE(state.menu.append(MenuItem{"steps", "1 step captured", false, std::nullopt}));
    EXPECT_TRUE(state.menu.append(MenuSeparator{}));
    EXPECT_TRUE(state.menu.append(MenuItem{"sound", "Sound", true, true}));
    EXPECT_TRUE(state.menu.append(MenuItem{"quit", "Quit Tarnwick Desktop", true, std::nullopt}));
    return state;
  }

  test::TempFolder m_folder;
};

TEST_F(AppIndicatorTrayTest, WorksWithoutATrayHostAndDeliversMenuChoices) {
  std::vector<std::string> chosen;
  auto tray = AppIndicatorTray::create(
      state(), [&](const std::string& id) { chosen.push_back(id); }, (m_folder / "icons").string());
  ASSERT_TRUE(tray) << tray.error().message;
  // Setting the initial check mark is not a choice.
  EXPECT_TRUE(chosen.empty());

  EXPECT_TRUE((*tray)->activate_item("quit"));
  EXPECT_TRUE((*tray)->activate_item("sound"));
  EXPECT_FALSE((*tray)->activate_item("missing"));
  EXPECT_EQ(chosen, (std::vector<std::string>{"quit", "sound"}));

  Menu replacement;
  ASSERT_TRUE(replacement.append(MenuItem{"open", "Open Tarnwick Desktop", true, std::nullopt}));
  ASSERT_TRUE((*tray)->set_menu(replacement));
  EXPECT_FALSE((*tray)->activate_item("quit"));
  EXPECT_TRUE((*tray)->activate_item("open"));
  EXPECT_EQ(chosen.back(), "open");

  EXPECT_TRUE((*tray)->set_visible(false));
  EXPECT_TRUE((*tray)->set_title("3"));
  EXPECT_TRUE((*tray)->set_visible(true));
}

TEST_F(AppIndicatorTrayTest, WritesEachPictureAsAPngAndCleansUp) {
  const auto folder = m_folder / "icons";
  {
    auto tray = AppIndicatorTray::create(state(), nullptr, folder.string());
    ASSERT_TRUE(tray);
    EXPECT_TRUE((*tray)->icon_path().empty());

    Image image{std::vector<std::uint8_t>(32 * 32 * 4, 0), 32, 32};
    image.rgba[0] = 229;  // top-left pixel red, opaque
    image.rgba[3] = 255;
    ASSERT_TRUE((*tray)->set_icon(image, false));
    const std::string first = (*tray)->icon_path();
    GError* error = nullptr;
    GdkPixbuf* written = gdk_pixbuf_new_from_file(first.c_str(), &error);
    ASSERT_NE(written, nullptr) << (error ? error->message : "");
    EXPECT_EQ(gdk_pixbuf_get_width(written), 32);
    EXPECT_EQ(gdk_pixbuf_get_pixels(written)[0], 229);
    g_object_unref(written);

    ASSERT_TRUE((*tray)->set_icon(image, true));
    EXPECT_NE((*tray)->icon_path(), first);  // a new name, so hosts reload it
    EXPECT_FALSE(std::filesystem::exists(first));
    // Without a tray host the indicator library reads past the icon theme's search path when the
    // folder is missing from it: the folder is there, once.
    gchar** paths = nullptr;
    gint count = 0;
    gtk_icon_theme_get_search_path(gtk_icon_theme_get_default(), &paths, &count);
    EXPECT_EQ(std::count(paths, paths + count, folder.string()), 1);
    g_strfreev(paths);
    EXPECT_FALSE((*tray)->set_icon(Image{{1, 2}, 32, 32}, false));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// How many pixels of `icon`, drawn over `background`, stand out from it.
int pixels_standing_out(GdkPixbuf* icon, const GdkRGBA& background) {
  const int width = gdk_pixbuf_get_width(icon), height = gdk_pixbuf_get_height(icon);
  const int stride = gdk_pixbuf_get_rowstride(icon);
  const guchar* pixels = gdk_pixbuf_get_pixels(icon);
  int standing_out = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const guchar* pixel = pixels + y * stride + x * 4;
      const double alpha = pixel[3] / 255.0;
      const double under[3] = {background.red * 255, background.green * 255, background.blue * 255};
      double difference = 0;
      for (int channel = 0; channel < 3; ++channel)
        difference =
            std::max(difference, std::abs(pixel[channel] * alpha + under[channel] * (1 - alpha) - under[channel]));
      if (difference >= 96) ++standing_out;
    }
  return standing_out;
}

TEST_F(AppIndicatorTrayTest, OurTemplateArtworkIsASymbolicIconThatShowsOnDarkAndLightPanels) {
  auto artwork = session::tray_icon_image();
  ASSERT_TRUE(artwork) << artwork.error().message;
  int opaque = 0;
  for (std::size_t index = 3; index < artwork->rgba.size(); index += 4) opaque += artwork->rgba[index] >= 128;
  ASSERT_GT(opaque, 100);
  TrayState with_artwork = state();
  with_artwork.icon = *artwork;
  with_artwork.icon_is_template = true;
  auto tray = AppIndicatorTray::create(with_artwork, nullptr, (m_folder / "icons").string());
  ASSERT_TRUE(tray) << tray.error().message;

  // What a tray host does with the item: look the name up with the item's theme folder on the path.
  const std::string name = (*tray)->icon_name();
  EXPECT_TRUE(name.ends_with("-symbolic")) << name;
  GtkIconTheme* theme = gtk_icon_theme_new();
  gtk_icon_theme_set_screen(theme, gdk_screen_get_default());
  gtk_icon_theme_append_search_path(theme, (*tray)->icon_theme_path().c_str());
  GtkIconInfo* info = gtk_icon_theme_lookup_icon(theme, name.c_str(), 32, static_cast<GtkIconLookupFlags>(0));
  ASSERT_NE(info, nullptr) << "the icon theme does not find " << name;
  EXPECT_EQ(std::filesystem::path(gtk_icon_info_get_filename(info)), std::filesystem::path((*tray)->icon_path()));
  EXPECT_TRUE(gtk_icon_info_is_symbolic(info));

  struct Panel {
    const char* what;
    GdkRGBA foreground;
    GdkRGBA background;
  };
  const Panel panels[] = {{"a dark panel", {0.95, 0.95, 0.95, 1}, {0.1, 0.1, 0.12, 1}},
                          {"a light panel", {0.1, 0.1, 0.1, 1}, {0.96, 0.96, 0.96, 1}}};
  for (const Panel& panel : panels) {
    SCOPED_TRACE(panel.what);
    gboolean was_symbolic = FALSE;
    GError* error = nullptr;
    GdkPixbuf* drawn =
        gtk_icon_info_load_symbolic(info, &panel.foreground, nullptr, nullptr, nullptr, &was_symbolic, &error);
    ASSERT_NE(drawn, nullptr) << (error ? error->message : "");
    EXPECT_TRUE(was_symbolic);
    // The artwork's whole shape shows, in the panel's colour.
    EXPECT_GE(pixels_standing_out(drawn, panel.background), opaque * 9 / 10);
    g_object_unref(drawn);
  }
  g_object_unref(info);
  g_object_unref(theme);
}

}  // namespace
}  // namespace tarnwick::framework::gtk
