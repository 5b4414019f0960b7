#include "framework/gtk/appindicator_tray.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>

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

}  // namespace
}  // namespace tarnwick::framework::gtk
