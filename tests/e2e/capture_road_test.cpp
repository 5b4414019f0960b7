// The user's road through a capture on the real program, signed in through the development back end:
// a capture started as the user starts it, clicks on the fixture application and on a GTK program of
// the system's own (a zenity dialog), the save asked for and the guide created from the save page.
// Then the guide on the back end must hold the title, every step's text in order and every image: a
// PNG of the captured area's size that shows what the screen showed under its click, and none of our
// overlays.

#include "tests/e2e/capture_road.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/desktop_input.h"
#include "tests/e2e/screen_picture.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/e2e/signed_in_test.h"
#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* dialog_title = "Report name";
// Around a click, the part of the screen its image must show. The control under the pointer may be
// drawn pressed or focused in the image and a window's title bar may change with the focus, so most of
// the patch, not all of it, must look as it did just before the click.
constexpr int patch_half_side = 60;
constexpr double alike_enough = 0.6;

struct PlannedClick {
  int x = 0;
  int y = 0;
  std::string text;  // the step text the click must get
};

// A GTK dialog that nobody here wrote, at a fixed place beside the fixture (openbox would place it by
// its own rules).
core::Result<std::unique_ptr<SpawnedProcess>> open_dialog() {
  auto dialog = SpawnedProcess::start({"/usr/bin/zenity", "--entry", std::string("--title=") + dialog_title,
                                       "--text=Name of the report:", "--width=360"});
  if (!dialog) return dialog.error();
  std::optional<WindowView> window;
  if (!eventually([&] { return (window = window_titled(dialog_title, 50)) && window->viewable; }, 30s))
    return core::Error("the zenity dialog did not show:\n" + describe_windows());
  if (std::system(("xdotool search --name '^" + std::string(dialog_title) + "$' windowmove 680 160").c_str()) != 0)
    return core::Error("xdotool did not move the dialog");
  if (!eventually([&] { return (window = window_titled(dialog_title, 50)) && window->box.x >= 680; }, 10s))
    return core::Error("the zenity dialog did not move:\n" + describe_windows());
  return dialog;
}

// Where the dialog's text field is, as its accessibility tree tells.
std::optional<ScreenBox> dialog_field(const SpawnedProcess& dialog) {
  const PageReader reader(dialog.pid());
  std::optional<ScreenBox> field;
  eventually(
      [&] {
        for (const PageElement& element : reader.elements())
          if (element.showing && element.role == "text" && element.box.w > 0 && element.box.x >= 680) {
            field = element.box;
            return true;
          }
        return false;
      },
      30s);
  return field;
}

class CaptureToGuide : public SignedInWithFixtureTest {
 protected:
  void SetUp() override {
    SignedInWithFixtureTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The fixture joins the accessibility bus a moment after its window shows; before that its controls
    // have no names to describe a click with.
    const PageReader fixture_tree(fixture->pid());
    ASSERT_TRUE(eventually([&] { return fixture_tree.find("push button", "Save report").has_value(); }, 30s))
        << "the fixture does not show on the accessibility bus";
  }

  PlannedClick on_fixture(const char* control, const char* text) {
    const auto box = fixture->control(control);
    EXPECT_TRUE(box) << control;
    return box ? PlannedClick{box->center_x(), box->center_y(), text} : PlannedClick{};
  }

  // Each click waits for its step, so the steps are the clicks in order.
  void record(CaptureRoad& road, const std::vector<PlannedClick>& clicks) {
    for (const PlannedClick& click : clicks) {
      auto stepped = road.click_step(click.x, click.y);
      ASSERT_TRUE(stepped) << stepped.error().message;
    }
  }

  // The guide of this capture: the title, a step per click with its text, and an image of the area
  // (its corner at `area_x`, `area_y` on the screen, unless `area` is unset: a window's frame, found
  // from the steps' click points) that shows what lay under the click, and none of our overlays.
  void expect_guide(CaptureRoad& road, const std::string& title, const std::vector<PlannedClick>& clicks,
                    std::optional<ScreenBox> area) {
    auto guide = wait_for_guide(desktop->backend_data(), guide_limit);
    ASSERT_TRUE(guide) << guide.error().message << "\n" << desktop->page().describe();
    EXPECT_EQ(guide->title, title);
    ASSERT_EQ(guide->steps.size(), clicks.size());
    ASSERT_EQ(road.seen_steps().size(), clicks.size());
    for (std::size_t index = 0; index < clicks.size(); ++index) {
      SCOPED_TRACE("step " + std::to_string(index + 1));
      const PlannedClick& click = clicks[index];
      const GuideStepOnBackend& step = guide->steps[index];
      EXPECT_EQ(step.description, click.text);
      auto image = decode_png_file(step.image_file);
      ASSERT_TRUE(image) << image.error().message;
      // The captured area's corner on the screen: the click less its place in the area.
      const int origin_x = click.x - static_cast<int>(step.x), origin_y = click.y - static_cast<int>(step.y);
      if (area) {
        EXPECT_EQ(origin_x, area->x);
        EXPECT_EQ(origin_y, area->y);
      }
      EXPECT_EQ(image->width, static_cast<int>(guide->total_width));
      EXPECT_EQ(image->height, static_cast<int>(guide->total_height));
      const ScreenBox patch{click.x - patch_half_side, click.y - patch_half_side, 2 * patch_half_side,
                            2 * patch_half_side};
      EXPECT_GE(share_alike(road.seen_steps()[index].screen, *image, patch, origin_x, origin_y), alike_enough)
          << "the image does not show what was under the click at " << click.x << "," << click.y;
    }
    auto clean = road.check_no_overlays(*guide);
    EXPECT_TRUE(clean) << clean.error().message;
  }
};

TEST_F(CaptureToGuide, FullDisplayCaptureOfTheFixtureAndADialogBecomesAGuide) {
  auto dialog = open_dialog();
  ASSERT_TRUE(dialog) << dialog.error().message;
  const auto field = dialog_field(**dialog);
  ASSERT_TRUE(field) << "the dialog shows no text field";
  const auto screen = grab_screen();
  ASSERT_TRUE(screen);

  CaptureRoad road(*desktop);
  auto started = road.start_full_display();
  ASSERT_TRUE(started) << started.error().message;
  std::vector<PlannedClick> clicks = {
      on_fixture("button", "Click on 'Save report'"),
      on_fixture("checkbox", "Toggle 'Remember me'"),
      {field->center_x(), field->center_y(), "Click on the 'Name of the report:' field"}};
  ASSERT_NO_FATAL_FAILURE(record(road, clicks));
  auto asked = road.ask_to_save();
  ASSERT_TRUE(asked) << asked.error().message;
  auto created = road.create_guide("Filing a report");
  ASSERT_TRUE(created) << created.error().message;

  expect_guide(road, "Filing a report", clicks, ScreenBox{0, 0, screen->width, screen->height});
}

TEST_F(CaptureToGuide, RegionCaptureDrawnOnTheSelectorBecomesAGuide) {
  // Around the fixture's first controls, and nothing of the window's frame.
  const ScreenBox area{44, 84, 520, 100};
  CaptureRoad road(*desktop);
  auto started = road.start_region(area);
  ASSERT_TRUE(started) << started.error().message;
  std::vector<PlannedClick> clicks = {on_fixture("button", "Click on 'Save report'"),
                                      on_fixture("checkbox", "Toggle 'Remember me'")};
  ASSERT_NO_FATAL_FAILURE(record(road, clicks));
  auto asked = road.ask_to_save();
  ASSERT_TRUE(asked) << asked.error().message;
  auto created = road.create_guide("Saving a report");
  ASSERT_TRUE(created) << created.error().message;

  expect_guide(road, "Saving a report", clicks, area);
}

TEST_F(CaptureToGuide, WindowCaptureChosenOnTheSelectorBecomesAGuide) {
  const auto fixture_window = window_titled("Tarnwick Fixture", 100);
  ASSERT_TRUE(fixture_window);
  const ScreenBox client = fixture_window->box;
  CaptureRoad road(*desktop);
  // A click on the selector over the fixture takes the fixture's window.
  auto started = road.start_window(client.center_x(), client.y + client.h - 60);
  ASSERT_TRUE(started) << started.error().message;
  // The window manager gives the focus back once our windows have gone, when it gets to it: the first
  // click must not be the one that focuses the fixture.
  auto focused = focus_window("Tarnwick Fixture", 100);
  ASSERT_TRUE(focused) << focused.error().message;
  std::vector<PlannedClick> clicks = {on_fixture("checkbox", "Toggle 'Remember me'"),
                                      on_fixture("button", "Click on 'Save report'")};
  ASSERT_NO_FATAL_FAILURE(record(road, clicks));
  auto asked = road.ask_to_save();
  ASSERT_TRUE(asked) << asked.error().message;
  auto created = road.create_guide("Reporting from one window");
  ASSERT_TRUE(created) << created.error().message;

  ASSERT_NO_FATAL_FAILURE(expect_guide(road, "Reporting from one window", clicks, std::nullopt));
  // The area is the window: its contents, and at most the frame the window manager drew around them.
  auto guide = wait_for_guide(desktop->backend_data(), guide_limit);
  ASSERT_TRUE(guide);
  const int origin_x = clicks[0].x - static_cast<int>(guide->steps[0].x);
  const int origin_y = clicks[0].y - static_cast<int>(guide->steps[0].y);
  const int right = origin_x + static_cast<int>(guide->total_width);
  const int bottom = origin_y + static_cast<int>(guide->total_height);
  constexpr int frame_allowance = 40;
  EXPECT_TRUE(origin_x <= client.x && origin_y <= client.y && right >= client.x + client.w &&
              bottom >= client.y + client.h)
      << "the area " << origin_x << "," << origin_y << " to " << right << "," << bottom << " misses part of the window";
  EXPECT_TRUE(client.x - origin_x <= frame_allowance && client.y - origin_y <= frame_allowance &&
              right - (client.x + client.w) <= frame_allowance && bottom - (client.y + client.h) <= frame_allowance)
      << "the area " << origin_x << "," << origin_y << " to " << right << "," << bottom << " is more than the window";
}

}  // namespace
}  // namespace tarnwick::test
