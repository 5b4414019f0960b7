// The first click of a capture on the real program, on a control that is gone once the button is let
// go: the "Yes" of a GTK question dialog of the system's own (zenity), pressed for a tenth of a second
// as a person presses it. Nothing has been described in the program before that click; its guide must
// still name the button, and its image show none of our overlays.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/capture_road.h"
#include "tests/e2e/page_reader.h"
#include "tests/e2e/signed_in_test.h"
#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// How long a person's click holds the button down.
constexpr auto press_length = 100ms;

class FirstClick : public SignedInTest {};

TEST_F(FirstClick, OfACaptureOnAButtonThatClosesItsDialogOnReleaseReadsTheButton) {
  auto dialog = SpawnedProcess::start(
      {"/usr/bin/zenity", "--question", "--title=Delete the report", "--text=Delete the report for good?"});
  ASSERT_TRUE(dialog) << dialog.error().message;
  const PageReader dialog_tree((*dialog)->pid());
  ASSERT_TRUE(eventually([&] { return dialog_tree.find("push button", "Yes").has_value(); }, 30s))
      << "the dialog shows no \"Yes\" on the accessibility bus";

  CaptureRoad road(*desktop);
  auto started = road.start_full_display();
  ASSERT_TRUE(started) << started.error().message;
  // The border's badge on the screen, so that the image has it to leave out.
  auto up = road.wait_until_the_border_says("REC");
  ASSERT_TRUE(up) << "the border's page did not come up: " << up.error().message;
  // Where the button is once the program's own window has made way for the capture.
  const std::optional<PageElement> yes = dialog_tree.find("push button", "Yes");
  ASSERT_TRUE(yes) << dialog_tree.describe();
  // Pressed once the screen holds still there, as a person's hand comes to the button.
  auto stepped = road.press_step(yes->box.center_x(), yes->box.center_y(), press_length);
  ASSERT_TRUE(stepped) << stepped.error().message;
  EXPECT_EQ((*dialog)->wait_exit(10s), 0) << "the press did not answer the dialog with \"Yes\"";

  auto asked = road.ask_to_save();
  ASSERT_TRUE(asked) << asked.error().message;
  auto created = road.create_guide("Deleting a report");
  ASSERT_TRUE(created) << created.error().message;
  auto guide = wait_for_guide(desktop->backend_data(), guide_limit);
  ASSERT_TRUE(guide) << guide.error().message;
  ASSERT_EQ(guide->steps.size(), 1u);
  EXPECT_EQ(guide->steps[0].description, "Click on 'Yes'");
  auto clean = road.check_no_overlays(*guide);
  EXPECT_TRUE(clean) << clean.error().message;
}

}  // namespace
}  // namespace tarnwick::test
