#include "geometry/displays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/rect_json.h"
#include "system/fake/fake_display_provider.h"
#include "system/fake/fake_window_list.h"

namespace tarnwick::geometry {
namespace {

using system::DisplayDescription;
using system::fake::FakeDisplayProvider;
using system::fake::FakeWindowList;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

DisplayDescription display_with_bounds(std::uint32_t id, Rect bounds, bool primary = false) {
  return {id, "D" + std::to_string(id), bounds, {0, 0, 100, 100}, primary};
}

TEST(DisplayIntBounds, RoundsTowardZeroAndSaturates) {
  struct Case {
    Rect reported;
    Rect expected;
  };
  const Case cases[] = {
      {{1440.9, 0.5, 1920.7, 1080.2}, {1440, 0, 1920, 1080}},
      {{-1920.5, -1080.9, 1920, 1080}, {-1920, -1080, 1920, 1080}},
      {{nan, nan, nan, nan}, {0, 0, 0, 0}},
      {{3e9, -3e9, 5e9, 1e10}, {2147483647, -2147483648.0, 4294967295.0, 4294967295.0}},
      {{infinity, -infinity, -5, -0.5}, {2147483647, -2147483648.0, 0, 0}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::to_string(test.reported.x) + "," + std::to_string(test.reported.w));
    FakeDisplayProvider displays;
    displays.set_displays({display_with_bounds(7, test.reported)});
    EXPECT_EQ(display_int_bounds(displays, 7), test.expected);
    ASSERT_EQ(list_displays(displays).size(), 1u);
    EXPECT_EQ(list_displays(displays)[0].rect, test.expected);
  }
}

TEST(DisplayIntBounds, UnknownDisplayIsAZeroRect) {
  FakeDisplayProvider displays;
  displays.set_displays({display_with_bounds(1, {0, 0, 800, 600})});
  EXPECT_EQ(display_int_bounds(displays, 2), Rect{});
}

TEST(DisplayScale, DividesPixelWidthByWholePointWidthInSinglePrecision) {
  struct Case {
    double point_width;
    std::uint32_t pixel_width;
    double expected;
  };
  const Case cases[] = {
      {1440, 2880, 2.0},
      {1920, 1920, 1.0},
      {1440.9, 2880, 2.0},                                   // the point width is truncated first
      {1366, 2049, static_cast<double>(2049.0f / 1366.0f)},  // a quotient computed in 32 bits
      {0, 1920, 1.0},                                        // no width: one pixel per point
      {-10, 1920, 1.0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.point_width);
    FakeDisplayProvider displays;
    displays.set_displays({{3, std::nullopt, {0, 0, test.point_width, 900}, {0, 0, test.pixel_width, 900}, true}});
    EXPECT_EQ(display_scale(displays, 3), test.expected);
  }
}

TEST(ListDisplays, NamesUnnamedDisplaysByIdAndFailureGivesNone) {
  FakeDisplayProvider displays;
  displays.set_displays({{66, std::nullopt, {0, 0, 1280, 800}, {0, 0, 1280, 800}, true},
                         {67, "HDMI-1", {1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}, false}});
  const auto infos = list_displays(displays);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].name, "Unknown Monitor 66");
  EXPECT_TRUE(infos[0].is_primary);
  EXPECT_EQ(infos[1].name, "HDMI-1");

  displays.set_failure(core::Error("no server"));
  EXPECT_TRUE(list_displays(displays).empty());
  EXPECT_EQ(display_at_point(displays, 0, 0), std::nullopt);
}

TEST(ListDisplays, AtMostSixteenAndOnlyThoseResolve) {
  FakeDisplayProvider displays;
  std::vector<DisplayDescription> many;
  for (std::uint32_t id = 1; id <= 17; ++id) many.push_back(display_with_bounds(id, {100.0 * id, 0, 100, 100}));
  displays.set_displays(many);
  const auto infos = list_displays(displays);
  ASSERT_EQ(infos.size(), 16u);
  EXPECT_EQ(infos.back().id, 16u);
  FakeWindowList windows;
  EXPECT_TRUE(resolve_capture_region(displays, windows, DisplayTarget{16}));
  auto seventeenth = resolve_capture_region(displays, windows, DisplayTarget{17});
  ASSERT_FALSE(seventeenth);
  EXPECT_EQ(seventeenth.error().message, "Display not found");
}

TEST(DisplayListing, AnswersEveryQuestionFromItsOneReading) {
  FakeDisplayProvider displays;
  displays.set_displays({display_with_bounds(1, {0, 0, 800, 600}, true)});
  const DisplayListing listing = DisplayListing::read(displays);
  // The layout changes after the reading: the listing still answers as the reading saw it.
  displays.set_displays({display_with_bounds(2, {0, 0, 1920, 1080}, true)});
  EXPECT_EQ(displays.reads(), 1);
  EXPECT_EQ(listing.int_bounds(1), (Rect{0, 0, 800, 600}));
  ASSERT_TRUE(listing.at_point(1000, 10));
  EXPECT_EQ(listing.at_point(1000, 10)->id, 1u);
  FakeWindowList windows;
  auto region = resolve_capture_region(listing, windows, DisplayTarget{1});
  ASSERT_TRUE(region) << region.error().message;
  EXPECT_EQ(region->rect, (Rect{0, 0, 800, 600}));
  EXPECT_FALSE(resolve_capture_region(listing, windows, DisplayTarget{2}));
  EXPECT_FALSE(listing.info(2));
  windows.set_windows({FakeWindowList::window(40, 900, {100, 100, 200, 100})});
  auto window = resolve_capture_region(listing, windows, WindowTarget{40, {}});
  ASSERT_TRUE(window) << window.error().message;
  EXPECT_EQ(window->rect, (Rect{100, 100, 200, 100}));
  EXPECT_EQ(windows.own_display_readings(), 0) << "the window list placed the window by a reading of its own";
  EXPECT_EQ(displays.reads(), 1);
}

TEST(DisplayAtPoint, HalfOpenEdgesThenPrimaryThenFirst) {
  FakeDisplayProvider displays;
  // Left of the primary, the primary, and one above it.
  displays.set_displays({display_with_bounds(1, {-1920, 0, 1920, 1080}),
                         display_with_bounds(2, {0, 0, 1440, 900}, true),
                         display_with_bounds(3, {0, -1080, 1920, 1080})});
  struct Case {
    double x, y;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {-1, 10, 1},        {0, 10, 2},                      // the right edge of display 1 belongs to display 2
      {10, -1, 3},        {10, 0, 2},                      // the bottom edge of display 3 belongs to display 2
      {1439.9, 899.9, 2}, {1440, 10, 2}, {5000, 5000, 2},  // on no display: the primary
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::to_string(test.x) + "," + std::to_string(test.y));
    auto found = display_at_point(displays, test.x, test.y);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, test.expected);
  }

  displays.set_displays({display_with_bounds(5, {0, 0, 100, 100}), display_with_bounds(6, {100, 0, 100, 100})});
  EXPECT_EQ(display_at_point(displays, 500, 500)->id, 5u);  // no primary: the first
}

TEST(ResolveCaptureRegion, ByTargetKind) {
  FakeDisplayProvider displays;
  displays.set_displays({{1, "main", {0, 0, 1440.5, 900}, {0, 0, 2880, 1800}, true},
                         {2, "side", {1440, 0, 1920, 1080}, {2880, 0, 1920, 1080}, false}});
  FakeWindowList windows;
  windows.set_windows({FakeWindowList::window(40, 900, {1500.7, 100.2, 600.9, 400.1})});

  auto whole = resolve_capture_region(displays, windows, DisplayTarget{1});
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, (CaptureRegion{{0, 0, 1440, 900}, 2.0, 1}));

  // A region is kept exactly as stored, even where it leaves its display.
  auto region = resolve_capture_region(displays, windows, RegionTarget{2, {1400.5, -10, 700, 300}});
  ASSERT_TRUE(region);
  EXPECT_EQ(*region, (CaptureRegion{{1400.5, -10, 700, 300}, 1.0, 2}));

  auto window = resolve_capture_region(displays, windows, WindowTarget{40, {0, 0, 10, 10}});
  ASSERT_TRUE(window);
  EXPECT_EQ(*window, (CaptureRegion{{1500, 100, 600, 400}, 1.0, 2}));

  // A closed window falls back to the stored rectangle, on the display under its centre.
  auto closed = resolve_capture_region(displays, windows, WindowTarget{41, {10, 10, 200, 100}});
  ASSERT_TRUE(closed);
  EXPECT_EQ(*closed, (CaptureRegion{{10, 10, 200, 100}, 2.0, 1}));
}

TEST(ResolveCaptureRegion, GoneDisplayIsDisplayNotFound) {
  FakeDisplayProvider displays;
  displays.set_displays({display_with_bounds(1, {0, 0, 800, 600}, true)});
  FakeWindowList windows;
  for (const CaptureTarget& target : {CaptureTarget{DisplayTarget{9}}, CaptureTarget{RegionTarget{9, {0, 0, 5, 5}}}}) {
    auto resolved = resolve_capture_region(displays, windows, target);
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.error().message, "Display not found");
  }
  displays.set_failure(core::Error("no server"));
  auto no_displays = resolve_capture_region(displays, windows, WindowTarget{1, {0, 0, 5, 5}});
  ASSERT_FALSE(no_displays);
  EXPECT_EQ(no_displays.error().message, "Display not found");
}

TEST(WindowBounds, OnlyNamedOnScreenWindowsOfSomeSizeThatScreenshotsKeep) {
  FakeWindowList windows;
  auto unnamed = FakeWindowList::window(2, 10, {0, 0, 50, 50});
  unnamed.title.reset();
  auto overlay = FakeWindowList::window(5, 10, {0, 0, 400, 300});
  overlay.own_window = true;
  overlay.excluded_from_capture = true;
  auto main_window = FakeWindowList::window(6, 10, {10, 10, 400, 600});
  main_window.own_window = true;
  windows.set_windows({FakeWindowList::window(1, 10, {-20.5, 30.9, 300.2, 200.8}), unnamed,
                       FakeWindowList::window(3, 10, {0, 0, 0.5, 50}), overlay, main_window});
  EXPECT_EQ(window_bounds(windows, 1), (Rect{-20, 30, 300, 200}));
  EXPECT_EQ(window_bounds(windows, 2), std::nullopt);
  EXPECT_EQ(window_bounds(windows, 3), std::nullopt);  // zero width once rounded
  EXPECT_EQ(window_bounds(windows, 4), std::nullopt);
  EXPECT_EQ(window_bounds(windows, 5), std::nullopt) << "an overlay";
  EXPECT_EQ(window_bounds(windows, 6), (Rect{10, 10, 400, 600})) << "our main window stays in";
  windows.set_failure(core::Error("no server"));
  EXPECT_EQ(window_bounds(windows, 1), std::nullopt);
}

TEST(RectJson, ReadsObjectOrArrayAndWritesNullForNonFinite) {
  for (const char* text : {R"({"x": 1, "y": 2, "w": 300, "h": 200, "extra": true})", "[1, 2, 300, 200]",
                           R"({"h": 200.0, "w": 300, "y": 2, "x": 1.0})"}) {
    SCOPED_TRACE(text);
    auto rect = read_rect(std::string_view(text));
    ASSERT_TRUE(rect) << rect.error().message;
    EXPECT_EQ(*rect, (Rect{1, 2, 300, 200}));
  }
  auto missing = read_rect(std::string_view(R"({"x": 1, "y": 2, "w": 300})"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "missing field `h` in struct Rect");
  EXPECT_FALSE(read_rect(std::string_view(R"({"x": 1, "x": 1, "y": 2, "w": 3, "h": 4})")));
  EXPECT_FALSE(read_rect(std::string_view("[1, 2, 3]")));
  EXPECT_FALSE(read_rect(core::json::Value::parse(R"({"x": "1", "y": 2, "w": 3, "h": 4})")));

  EXPECT_EQ(core::json::write(write_rect({1, 2.5, nan, infinity})), R"({"x":1.0,"y":2.5,"w":null,"h":null})");
}

TEST(DisplayInfoJson, KeysInOrderWithSnakeCasePrimary) {
  const DisplayInfo info{69, "screen", {0, 0, 1280, 800}, 1.0, true};
  EXPECT_EQ(core::json::write(write_display_info(info)),
            R"({"id":69,"name":"screen","rect":{"x":0.0,"y":0.0,"w":1280.0,"h":800.0},"scale":1.0,"is_primary":true})");
}

}  // namespace
}  // namespace tarnwick::geometry
