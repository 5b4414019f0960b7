#pragma once
// A capture taken on the real program the way its user takes one, for the whole-program tests: the
// capture started (the shortcut, or the region selector from the home page), clicks that each wait
// until their step's image has reached the back end, the shortcut that asks to save, the save page's form
// sent, and the guide the development back end then holds, read from its data folder; then the guide's
// images checked for our overlays. Every wait has a deadline and fails with what the screen showed. One
// test thread.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "tests/e2e/guide_overlays.h"
#include "tests/e2e/screen_picture.h"
#include "tests/e2e/signed_in_desktop.h"

namespace tarnwick::test {

struct GuideStepOnBackend {
  std::string description;
  std::string image_address;
  std::filesystem::path image_file;  // where the back end keeps the uploaded image
  double x = 0;                      // the click, relative to the captured area's top-left corner
  double y = 0;
};

struct GuideOnBackend {
  std::string id;
  std::string title;
  double total_width = 0;
  double total_height = 0;
  std::vector<GuideStepOnBackend> steps;
};

// A step's click as the test made it, and the whole screen once it held still with the pointer there,
// just before the click (the border on it), with where our main window showed then, if it did.
struct SeenStep {
  int x = 0;
  int y = 0;
  Picture screen;
  std::optional<ScreenBox> main_window;
};

class CaptureRoad {
 public:
  explicit CaptureRoad(SignedInDesktop& desktop) : m_desktop(desktop) {}

  // For the next start: clicks at (x, y) every few milliseconds while the countdown shows, and once
  // more as it goes, so that the click taken the moment the countdown ends becomes the first step; the
  // start then waits for its image.
  void click_through_the_countdown(int x, int y) { m_countdown_clicks = ScreenBox{x, y, 1, 1}; }

  // Super+Alt+3: a capture of the display under the pointer, once the countdown has passed.
  core::Result<void> start_full_display();
  // The home page's "Select area or window", `area` dragged out on the selector, "Start recording".
  // `while_open`, when given, first looks at the open selector; its error ends the road there.
  core::Result<void> start_region(ScreenBox area, const std::function<core::Result<void>()>& while_open = {});
  // The same, with a click on the selector where another program's window lies.
  core::Result<void> start_window(int x, int y, const std::function<core::Result<void>()>& while_open = {});

  // Clicks at (x, y) and waits until the click has become the next step and the development back end
  // holds its image (one image a step, while the back end works).
  core::Result<void> click_step(int x, int y);
  // The same with the button held for `held` between press and release, as a person holds it.
  core::Result<void> press_step(int x, int y, std::chrono::milliseconds held);
  // Clicks at (x, y) for a step whose image the back end is not to get (it fails on purpose), until
  // the border counts at least one more step; `steps` then follows the border's count.
  core::Result<void> click_step_without_upload(int x, int y);
  // Super+Alt+4, until the save page counts every step.
  core::Result<void> ask_to_save();
  // Types `title` into the save page and presses its "Create guide".
  core::Result<void> create_guide(const std::string& title);

  // Waits until the border's page shows `text` ("REC" once it has come up, "1 step", ...), to a screen
  // reader and so on the screen.
  core::Result<void> wait_until_the_border_says(const std::string& text) const;

  std::size_t steps() const { return m_steps; }
  // Each step of this capture as the test saw it, in order.
  const std::vector<SeenStep>& seen_steps() const { return m_seen; }

  // Checks the images of this capture's guide for our overlays (see guide_overlays.h), against the
  // screen the test sees once the border has gone and the main window is closed; a second launch then
  // shows the main window again, as the desktop's launcher would.
  core::Result<void> check_no_overlays(const GuideOnBackend& guide);

 private:
  core::Result<void> start_from_selector(const std::function<core::Result<void>()>& choose);
  // The step made by `press` (whether xdotool ran) at (x, y): the screen seen there first, then the
  // press, then its image waited for on the back end.
  core::Result<void> step_by(int x, int y, const std::function<bool()>& press);
  core::Result<void> wait_for_border();
  core::Result<void> click_until_the_border_shows();
  // The step the click at (x, y) made, as the test saw it before the click.
  void saw_step(int x, int y, Picture screen);
  // The border's count: "REC" until the first step, then "1 step", "2 steps", ...
  std::size_t border_count() const;
  std::size_t images_of_this_capture() const;

  SignedInDesktop& m_desktop;
  std::size_t m_steps = 0;
  std::size_t m_images_before = 0;  // what the back end held when this capture began
  Ring m_ring = Ring::None;
  std::optional<ScreenBox> m_countdown_clicks;
  std::vector<SeenStep> m_seen;
};

// "1 step", "2 steps": how the border and the save page count steps.
std::string step_count_text(std::size_t steps);

// How many step images the development back end holds.
std::size_t uploaded_images(const std::filesystem::path& backend_data);
// The guides the development back end holds.
std::vector<std::filesystem::path> guide_files(const std::filesystem::path& backend_data);
// How long a created guide may take to reach the back end: its step uploads and its creation over
// loopback, generous for a machine busy with other builds.
inline constexpr std::chrono::seconds guide_limit{90};
// The one guide in the back end's data folder, once there is one; with `title`, the one guide of that
// title among several.
core::Result<GuideOnBackend> wait_for_guide(const std::filesystem::path& backend_data,
                                            std::chrono::milliseconds timeout,
                                            const std::optional<std::string>& title = std::nullopt);

// The whole screen once it holds still around (x, y) with the pointer there, as a click there finds it.
std::optional<Picture> screen_under_pointer(int x, int y);

}  // namespace tarnwick::test
