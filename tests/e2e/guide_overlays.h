#pragma once
// Our overlays looked for in a capture's step images, as the guide's reader sees them. The border's
// badge (with its shadow) at the top right of the captured area and, around a region or a window, the
// glow of the ring just outside it must not be there: each image shows at those places what the screen
// shows with the border closed. Nor the countdown over the whole area: the middle of each image, where
// the countdown counts down, shows what the screen showed just before the step's click. What the clicks
// change is the application's business, so the places clicked are not compared; our main window stays
// in screenshots, and where it showed is not compared either. One test thread.

#include <optional>
#include <vector>

#include "core/result.h"
#include "tests/e2e/screen_picture.h"

namespace tarnwick::test {

// One step as the guide holds it and as the test saw it.
struct StepPictures {
  Picture image;     // the step's image
  int origin_x = 0;  // where its top-left corner lay on the screen
  int origin_y = 0;
  int click_x = 0;  // the step's click on the screen
  int click_y = 0;
  const Picture* seen = nullptr;  // the whole screen just before the click, with the border on it
  // Where our main window showed at the click: it stays in screenshots, so its place is not compared.
  std::optional<ScreenBox> main_window;
};

// A display target has no ring; a region or a window has one.
enum class Ring { None, Around };

// `beneath`: the whole screen with none of our windows on it.
core::Result<void> check_images_for_overlays(const std::vector<StepPictures>& steps, const Picture& beneath, Ring ring);

}  // namespace tarnwick::test
