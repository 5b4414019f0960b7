#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/capture_commands.h"
#include "commands/selector_commands.h"
#include "commands/selector_context.h"
#include "commands/selector_display.h"
#include "tests/commands/shell_fixture.h"

namespace tarnwick::commands {
namespace {

using system::Rect;
using system::WindowInfo;
using system::fake::FakeWindowList;
using testing::ShellFixture;

constexpr std::int32_t own_pid = 4242;

struct Selector : ShellFixture {
  Selector() { forget_selector_display(); }

  void ready_to_open() {
    sign_in();
    fakes.permissions->set_accessibility(true);
    fakes.permissions->set_screen_recording(true);
  }

  std::shared_ptr<framework::fake::FakeWindowState> selector_window() { return test.backend->window("selector"); }
  bool selector_open() {
    auto window = selector_window();
    return window && !window->destroyed;
  }
  bool main_visible() { return test.backend->window("main")->visible; }

  core::Result<void> open_selector(std::optional<std::uint32_t> display_id) {
    return open_region_selector(app, *account, *fakes.permissions, *fakes.displays, *fakes.pointer, *fakes.capture,
                                display_id);
  }
  core::Result<core::json::Value> page_context() {
    return selector_context(app, *settings, *fakes.displays, *fakes.windows);
  }

  std::string confirm_error(SelectorChoice choice) {
    auto confirmed = selector_confirm(app, *recorder, *settings, *fakes.displays, *fakes.windows, choice);
    test.backend->drain();
    return confirmed ? "" : confirmed.error().message;
  }
};

WindowInfo window_with(std::uint32_t id, Rect bounds, void (*change)(WindowInfo&) = nullptr) {
  WindowInfo window = FakeWindowList::window(id, 100, bounds, "Editor");
  if (change) change(window);
  return window;
}

TEST(SelectorWindows, OnlyNamedNormalVisibleForeignWindowsOfAtLeast80By60AreOffered) {
  struct Case {
    const char* what;
    WindowInfo window;
    bool offered;
  };
  const Rect display{0, 0, 1920, 1080};
  const Case cases[] = {
      {"plain", window_with(1, {10, 10, 300, 200}), true},
      {"exactly 80 x 60", window_with(2, {10, 10, 80, 60}), true},
      {"79 wide", window_with(3, {10, 10, 79, 200}), false},
      {"59 high", window_with(4, {10, 10, 200, 59}), false},
      {"alpha 0.01", window_with(5, {10, 10, 300, 200}, [](WindowInfo& w) { w.alpha = 0.01; }), false},
      {"alpha 0.02", window_with(6, {10, 10, 300, 200}, [](WindowInfo& w) { w.alpha = 0.02; }), true},
      {"a dock", window_with(7, {10, 10, 300, 200}, [](WindowInfo& w) { w.layer = system::window_layer::dock; }),
       false},
      {"above", window_with(8, {10, 10, 300, 200}, [](WindowInfo& w) { w.layer = system::window_layer::above; }),
       false},
      {"marked our own", window_with(9, {10, 10, 300, 200}, [](WindowInfo& w) { w.own_window = true; }), false},
      {"of our process", window_with(10, {10, 10, 300, 200}, [](WindowInfo& w) { w.owner_pid = own_pid; }), false},
      {"unknown owner", window_with(11, {10, 10, 300, 200}, [](WindowInfo& w) { w.owner_pid = 0; }), true},
      {"no title, owner named", window_with(12, {10, 10, 300, 200}, [](WindowInfo& w) { w.title.reset(); }), true},
      {"blank title, owner named", window_with(13, {10, 10, 300, 200}, [](WindowInfo& w) { w.title = " \t"; }), true},
      {"neither",
       window_with(14, {10, 10, 300, 200},
                   [](WindowInfo& w) {
                     w.title = "";
                     w.owner_name = "  ";
                   }),
       false},
      {"centre on the right edge", window_with(15, {1820, 10, 200, 200}), false},
      {"centre just inside", window_with(16, {1819, 10, 200, 200}), true},
      {"centre on the bottom edge", window_with(17, {10, 980, 200, 200}), false},
  };
  for (const Case& c : cases) {
    const auto offered = selector_windows({c.window}, display, own_pid);
    EXPECT_EQ(offered.size(), c.offered ? 1u : 0u) << c.what;
  }
}

TEST(SelectorWindows, KeepTheListOrderAndMakeRectanglesRelativeToTheDisplay) {
  WindowInfo untitled = window_with(2, {1800, -40, 400, 300});  // straddles into display 1, centre on 2
  untitled.title.reset();
  WindowInfo unnamed_owner = window_with(3, {2000, 100, 300, 200});
  unnamed_owner.owner_name = " ";
  const auto offered =
      selector_windows({window_with(1, {100, 100, 300, 200}), untitled, unnamed_owner}, {1920, 0, 1280, 1024}, own_pid);
  const std::vector<SelectorWindow> expected{{2, "Editor", "Editor", {-120, -40, 400, 300}},
                                             {3, "window 3", "", {80, 100, 300, 200}}};
  EXPECT_EQ(offered, expected);
}

TEST_F(Selector, OpensOnTheDisplayUnderThePointerWithItsOriginAndSize) {
  ready_to_open();
  fakes.pointer->move_to({2500, 300});
  ASSERT_TRUE(open_selector(std::nullopt));
  test.backend->drain();
  ASSERT_TRUE(selector_open());
  const framework::WindowSettings& shown = selector_window()->settings;
  EXPECT_EQ(shown.url, "index.html#/selector");
  EXPECT_EQ(shown.title, "Select Area");
  EXPECT_EQ(shown.x, 1920);
  EXPECT_EQ(shown.y, 0);
  EXPECT_EQ(shown.width, 1280);
  EXPECT_EQ(shown.height, 1024);
  EXPECT_TRUE(shown.transparent && shown.always_on_top && shown.visible_on_all_workspaces && shown.focused);
  EXPECT_FALSE(shown.decorations || shown.shadow || shown.resizable);
  EXPECT_TRUE(selector_window()->raised_above_others);
  EXPECT_TRUE(selector_window()->focused);
  EXPECT_FALSE(main_visible());
  EXPECT_EQ(selector_display(), 2u);

  // A given display wins over the pointer, and the earlier selector goes first.
  ASSERT_TRUE(open_selector(1));
  test.backend->drain();
  EXPECT_EQ(selector_window()->settings.x, 0);
  EXPECT_EQ(selector_window()->settings.width, 1920);
  EXPECT_EQ(selector_display(), 1u);
}

TEST_F(Selector, TheBackdropIsWhatTheDisplayShowedOnceTheMainWindowWasHidden) {
  ready_to_open();
  ASSERT_TRUE(open_selector(1));
  test.backend->drain();
  ASSERT_TRUE(selector_open());
  const auto backdrop = selector_window()->settings.backdrop;
  ASSERT_TRUE(backdrop);
  ASSERT_EQ(backdrop->width, 1920u);
  ASSERT_EQ(backdrop->height, 1080u);
  const std::size_t at = (std::size_t{300} * 1920 + 70) * 4;
  const std::uint32_t expected = system::fake::FakeScreenCapture::pixel_at(70, 300);
  EXPECT_EQ(backdrop->rgba[at], expected & 0xff);
  EXPECT_EQ(backdrop->rgba[at + 1], (expected >> 8) & 0xff);
  EXPECT_EQ(backdrop->rgba[at + 2], (expected >> 16) & 0xff);
}

TEST_F(Selector, OpeningChecksTheSessionThePermissionsAndTheDisplay) {
  EXPECT_EQ(open_selector(1).error().message, "not_signed_in");
  sign_in();
  fakes.permissions->set_accessibility(true);
  fakes.permissions->set_screen_recording(false);
  EXPECT_EQ(open_selector(1).error().message, "missing_permissions");
  fakes.permissions->set_accessibility(false);
  fakes.permissions->set_screen_recording(true);
  EXPECT_EQ(open_selector(1).error().message, "missing_permissions");
  fakes.permissions->set_accessibility(true);
  EXPECT_FALSE(selector_display());

  ASSERT_TRUE(open_selector(1));
  test.backend->drain();
  ASSERT_TRUE(app.get_window("main")->show());
  EXPECT_EQ(open_selector(3).error().message, "Display not found");
  test.backend->drain();
  EXPECT_FALSE(selector_open()) << "the earlier selector stays open";
  EXPECT_TRUE(main_visible());
  EXPECT_EQ(selector_display(), 1u);

  fakes.displays->set_displays({});
  EXPECT_EQ(open_selector(std::nullopt).error().message, "No display found");
}

TEST_F(Selector, AWindowThatCannotBeCreatedBringsTheMainWindowBack) {
  ready_to_open();
  test.backend->fail_next_window_creation("no window today");
  EXPECT_EQ(open_selector(2).error().message, "no window today");
  test.backend->drain();
  EXPECT_TRUE(main_visible());
}

TEST_F(Selector, TheContextOffersTheDisplaysWindowsAndRegionsRelativeToIt) {
  EXPECT_EQ(page_context().error().message, "Selector is not open");
  ready_to_open();
  ASSERT_TRUE(open_selector(2));
  ASSERT_TRUE(selector_cancel(app));
  test.backend->drain();
  EXPECT_FALSE(selector_open());
  EXPECT_TRUE(main_visible());

  fakes.windows->set_windows({window_with(7, {2000, 50, 300, 200}), window_with(8, {100, 100, 300, 200})});
  settings->with_settings([](Settings& s) {
    s.savedRegions = {
        {"Left", 1, {0, 0, 100, 100}}, {"__last", 2, {1920, 0, 50, 50}}, {"Right", 2, {2020, 30, 90, 80}}};
    s.lastRegion = SavedRegion{"__last", 2, {1930, 10, 200, 100}};
  });
  auto context = page_context();  // still answers after the cancel
  ASSERT_TRUE(context);
  EXPECT_EQ(
      core::json::write(*context),
      R"({"display":{"id":2,"name":"Display 2","rect":{"x":1920.0,"y":0.0,"w":1280.0,"h":1024.0},)"
      R"("scale":1.0,"is_primary":false},)"
      R"("windows":[{"id":7,"title":"window 7","app_name":"Editor","rect":{"x":80.0,"y":50.0,"w":300.0,"h":200.0}}],)"
      R"("savedRegions":[{"name":"Right","displayId":2,"rect":{"x":100.0,"y":30.0,"w":90.0,"h":80.0}}],)"
      R"("lastRegion":{"name":"__last","displayId":2,"rect":{"x":10.0,"y":10.0,"w":200.0,"h":100.0}}})");

  settings->with_settings([](Settings& s) { s.lastRegion = SavedRegion{"__last", 1, {10, 10, 200, 100}}; });
  EXPECT_EQ((*page_context())["lastRegion"], nullptr);
  fakes.displays->set_displays({system::fake::FakeDisplayProvider::display(1, {0, 0, 1920, 1080}, 1.0, true)});
  EXPECT_EQ(page_context().error().message, "Display not found");
}

TEST_F(Selector, ASelectionUnder40By40IsRefusedAndTheSelectorStaysOpen) {
  EXPECT_EQ(confirm_error({{0, 0, 100, 100}, std::nullopt, std::nullopt}), "Selector is not open");
  ready_to_open();
  ASSERT_TRUE(open_selector(2));
  test.backend->drain();
  for (const Rect rect : {Rect{10, 10, 39.9, 200}, Rect{10, 10, 200, 39.9}, Rect{10, 10, 0, 0}}) {
    EXPECT_EQ(confirm_error({rect, std::nullopt, "Kept"}), "Selection is too small") << rect.w << " x " << rect.h;
  }
  EXPECT_TRUE(selector_open());
  EXPECT_EQ(settings->copy(), Settings{});
  EXPECT_EQ(settings_file(), "<no file>");

  EXPECT_EQ(confirm_error({{10, 20, 40, 40}, std::nullopt, std::nullopt}), "");
  EXPECT_FALSE(selector_open());
  EXPECT_EQ(recorder->snapshot().target, geometry::CaptureTarget(geometry::RegionTarget{2, {1930, 20, 40, 40}}));
  EXPECT_EQ(settings->copy().lastRegion, (SavedRegion{"__last", 2, {1930, 20, 40, 40}}));
  EXPECT_NE(settings_file().find("\"__last\""), std::string::npos);
}

TEST_F(Selector, ANameIsTrimmedReplacesItsNamesakesAndGoesLast) {
  ready_to_open();
  settings->with_settings([](Settings& s) {
    s.savedRegions = {{"Form", 1, {0, 0, 50, 50}}, {"Other", 1, {5, 5, 50, 50}}, {"Form", 2, {1920, 0, 60, 60}}};
  });
  ASSERT_TRUE(open_selector(1));
  fakes.windows->set_windows({window_with(5, {300, 200, 640, 480})});
  EXPECT_EQ(confirm_error({{100, 100, 200, 150}, 5u, "\u00a0 Form \n"}), "");
  const Settings stored = settings->copy();
  const std::vector<SavedRegion> expected{{"Other", 1, {5, 5, 50, 50}}, {"Form", 1, {100, 100, 200, 150}}};
  EXPECT_EQ(stored.savedRegions, expected);
  EXPECT_EQ(stored.lastRegion, (SavedRegion{"__last", 1, {100, 100, 200, 150}}));
  // A picked window is recorded as that window, falling back on where it is now.
  EXPECT_EQ(recorder->snapshot().target, geometry::CaptureTarget(geometry::WindowTarget{5, {300, 200, 640, 480}}));
}

TEST_F(Selector, ABlankNameOnlyUpdatesTheLastRegionAndAGoneWindowFallsBackOnTheSelection) {
  ready_to_open();
  ASSERT_TRUE(open_selector(1));
  EXPECT_EQ(confirm_error({{100, 100, 200, 150}, 9u, " \t "}), "");
  EXPECT_TRUE(settings->copy().savedRegions.empty());
  EXPECT_EQ(settings->copy().lastRegion, (SavedRegion{"__last", 1, {100, 100, 200, 150}}));
  EXPECT_EQ(recorder->snapshot().target, geometry::CaptureTarget(geometry::WindowTarget{9, {100, 100, 200, 150}}));
}

TEST_F(Selector, AFailedStartStillSavesClosesAndReportsTheError) {
  std::vector<core::json::Value> errors;
  app.listen("app:error", [&](const core::json::Value& payload) { errors.push_back(payload); });
  ready_to_open();
  ASSERT_TRUE(recorder->start(geometry::DisplayTarget{1}));
  ASSERT_TRUE(open_selector(1));
  test.backend->drain();
  EXPECT_EQ(confirm_error({{0, 0, 100, 100}, std::nullopt, "Top"}), "A capture is already running");
  EXPECT_FALSE(selector_open());
  EXPECT_TRUE(main_visible());
  EXPECT_EQ(errors, std::vector<core::json::Value>{"A capture is already running"});
  EXPECT_EQ(settings->copy().savedRegions, (std::vector<SavedRegion>{{"Top", 1, {0, 0, 100, 100}}}));
  EXPECT_NE(settings_file().find("\"Top\""), std::string::npos);
}

}  // namespace
}  // namespace tarnwick::commands
