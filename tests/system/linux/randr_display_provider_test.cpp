// Displays and permissions on the test desktop. The monitor split is put back before the test ends:
// every real-backend suite shares this X server.

#include "system/linux/randr_display_provider.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "system/linux/dbus_permission_probe.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::system::linux_impl {
namespace {

TEST(RandrDisplayProvider, ListsMonitorsInPointsFromThePrimaryCorner) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  RandrDisplayProvider provider;
  auto single = provider.list_displays();
  ASSERT_TRUE(single) << single.error().message;
  ASSERT_EQ(single->size(), 1u);
  const DisplayDescription whole = single->front();
  EXPECT_TRUE(whole.is_primary);
  EXPECT_EQ(whole.bounds, (Rect{0, 0, static_cast<double>(whole.pixels.w), static_cast<double>(whole.pixels.h)}));
  EXPECT_TRUE(whole.name);

  // Two monitors side by side. Xvfb cannot flag a monitor made this way as primary, so the first one
  // listed stands in as the main display and the origin.
  const auto half = std::to_string(whole.pixels.w / 2);
  const auto height = std::to_string(whole.pixels.h);
  const std::string split = "xrandr --setmonitor TARNWICK-L " + half + "/100x" + height + "/100+0+0 none" +
                            " && xrandr --setmonitor TARNWICK-R " + half + "/100x" + height + "/100+" + half +
                            "+0 screen";
  ASSERT_EQ(std::system(split.c_str()), 0);
  auto pair = provider.list_displays();
  ASSERT_EQ(std::system("xrandr --delmonitor TARNWICK-L && xrandr --delmonitor TARNWICK-R"), 0);
  ASSERT_TRUE(pair) << pair.error().message;
  ASSERT_EQ(pair->size(), 2u);
  const double half_width = static_cast<double>(whole.pixels.w / 2);
  for (const auto& display : *pair) {
    SCOPED_TRACE(display.name.value_or("?"));
    ASSERT_TRUE(display.name);
    if (*display.name == "TARNWICK-L") {
      EXPECT_EQ(display.pixels, (PixelRect{0, 0, whole.pixels.w / 2, whole.pixels.h}));
      EXPECT_TRUE(display.is_primary);
      EXPECT_EQ(display.bounds, (Rect{0, 0, half_width, static_cast<double>(whole.pixels.h)}));
    } else {
      EXPECT_EQ(*display.name, "TARNWICK-R");
      EXPECT_FALSE(display.is_primary);
      EXPECT_EQ(display.bounds, (Rect{half_width, 0, half_width, static_cast<double>(whole.pixels.h)}));
    }
  }
  EXPECT_NE((*pair)[0].id, (*pair)[1].id);

  auto restored = provider.list_displays();
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->size(), 1u);
}

TEST(RandrDisplayProvider, PointsFollowTheDesktopScale) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  // GTK draws our windows at $GDK_SCALE; points are pixels divided by it. Each test has its own process.
  setenv("GDK_SCALE", "2", 1);
  RandrDisplayProvider provider;
  auto displays = provider.list_displays();
  unsetenv("GDK_SCALE");
  ASSERT_TRUE(displays) << displays.error().message;
  ASSERT_FALSE(displays->empty());
  const auto& display = displays->front();
  EXPECT_EQ(display.bounds.w * 2, display.pixels.w);
  EXPECT_EQ(display.bounds.h * 2, display.pixels.h);
}

TEST(DbusPermissionProbe, GrantsOnTheTestDesktop) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  DbusPermissionProbe probe;
  EXPECT_TRUE(probe.screen_recording_granted());
  auto requested = probe.request_accessibility();
  ASSERT_TRUE(requested) << requested.error().message;
  EXPECT_TRUE(probe.accessibility_granted());
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
