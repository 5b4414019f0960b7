#include "tests/e2e/guide_overlays.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace tarnwick::test {
namespace {

// The badge: 10 points in from the area's top and right edges, 120 x 28 points at most, its shadow 18
// points of blur dropped by 4; the ring's glow reaches 12 points into the area. Points are pixels here.
constexpr int badge_inset = 10;
constexpr int badge_width = 120;
constexpr int badge_height = 28;
constexpr int badge_shadow = 18;
constexpr int badge_shadow_drop = 4;
constexpr int ring_glow_inside = 12;
// The countdown's words and digits, in the middle of the area.
constexpr int countdown_half_width = 160;
constexpr int countdown_half_height = 90;
// Around each click, the part of the screen the click may change (a pressed or hovered control).
constexpr int click_half_side = 60;
// A control's hovered, pressed or unfocused look differs from its plain one by less than this in each
// colour; the badge's dark pill and white text, and the countdown's tint and text, by far more.
constexpr int tolerance = 48;
constexpr double alike_enough = 0.97;

bool inside(const ScreenBox& box, int x, int y) {
  return x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h;
}

struct Tally {
  long compared = 0;
  long alike = 0;
  double share() const { return compared == 0 ? 0.0 : static_cast<double>(alike) / static_cast<double>(compared); }
};

// Compares `step.image` with `screen` (whole-screen coordinates) over `boxes`, skipping `skipped`.
Tally compare(const StepPictures& step, const Picture& screen, const std::vector<ScreenBox>& boxes,
              const std::vector<ScreenBox>& skipped) {
  Tally tally;
  // Only the part of the area that the boxes reach is walked.
  int left = step.origin_x + step.image.width, top = step.origin_y + step.image.height;
  int right = step.origin_x, bottom = step.origin_y;
  for (const ScreenBox& box : boxes) {
    left = std::min(left, box.x);
    top = std::min(top, box.y);
    right = std::max(right, box.x + box.w);
    bottom = std::max(bottom, box.y + box.h);
  }
  left = std::max({left, step.origin_x, 0});
  top = std::max({top, step.origin_y, 0});
  right = std::min({right, step.origin_x + step.image.width, screen.width});
  bottom = std::min({bottom, step.origin_y + step.image.height, screen.height});
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (std::none_of(boxes.begin(), boxes.end(), [&](const ScreenBox& box) { return inside(box, x, y); })) continue;
      if (std::any_of(skipped.begin(), skipped.end(), [&](const ScreenBox& box) { return inside(box, x, y); }))
        continue;
      ++tally.compared;
      const std::uint8_t* shot = step.image.pixel(x - step.origin_x, y - step.origin_y);
      const std::uint8_t* shown = screen.pixel(x, y);
      bool same = true;
      for (int channel = 0; channel < 3; ++channel)
        same = same && std::abs(int{shot[channel]} - shown[channel]) <= tolerance;
      if (same) ++tally.alike;
    }
  }
  return tally;
}

std::string percent(double share) { return std::to_string(static_cast<int>(share * 100)) + "%"; }

}  // namespace

core::Result<void> check_images_for_overlays(const std::vector<StepPictures>& steps, const Picture& beneath,
                                             Ring ring) {
  std::vector<ScreenBox> clicked;
  for (const StepPictures& step : steps)
    clicked.push_back(
        {step.click_x - click_half_side, step.click_y - click_half_side, 2 * click_half_side, 2 * click_half_side});
  std::string faults;
  for (std::size_t index = 0; index < steps.size(); ++index) {
    const StepPictures& step = steps[index];
    const std::string name = "step " + std::to_string(index + 1) + ": ";
    if (!step.seen) return core::Error(name + "the test did not see the screen before its click");
    const int left = step.origin_x, top = step.origin_y;
    const int right = left + step.image.width, bottom = top + step.image.height;
    const ScreenBox badge{right - badge_inset - badge_width, top + badge_inset, badge_width, badge_height};
    const ScreenBox shadow{badge.x - badge_shadow, badge.y - badge_shadow + badge_shadow_drop,
                           badge.w + 2 * badge_shadow, badge.h + 2 * badge_shadow};
    std::vector<ScreenBox> glow = {shadow};
    if (ring == Ring::Around) {
      glow.push_back({left, top, step.image.width, ring_glow_inside});
      glow.push_back({left, bottom - ring_glow_inside, step.image.width, ring_glow_inside});
      glow.push_back({left, top, ring_glow_inside, step.image.height});
      glow.push_back({right - ring_glow_inside, top, ring_glow_inside, step.image.height});
    }

    std::vector<ScreenBox> not_beneath = clicked;
    if (step.main_window) not_beneath.push_back(*step.main_window);
    const Tally at_badge = compare(step, beneath, {badge}, not_beneath);
    if (at_badge.compared == 0)
      faults += name + "the badge's place was clicked or under our main window: nothing is left to compare\n";
    else if (at_badge.share() < alike_enough)
      faults += name + "the badge's place shows only " + percent(at_badge.share()) +
                " of what the screen shows there with the border closed: our badge is in the image\n";
    const Tally at_glow = compare(step, beneath, glow, not_beneath);
    if (at_glow.share() < alike_enough)
      faults += name + "the badge's shadow and the ring's glow show only " + percent(at_glow.share()) +
                " of what the screen shows there with the border closed\n";

    // The screen seen before the click has the border on it: its places are not compared here.
    std::vector<ScreenBox> skipped = clicked;
    skipped.insert(skipped.end(), glow.begin(), glow.end());
    const int half_width = std::min(countdown_half_width, step.image.width / 2);
    const int half_height = std::min(countdown_half_height, step.image.height / 2);
    const ScreenBox middle{left + step.image.width / 2 - half_width, top + step.image.height / 2 - half_height,
                           2 * half_width, 2 * half_height};
    const Tally at_middle = compare(step, *step.seen, {middle}, skipped);
    if (at_middle.compared == 0)
      faults += name + "the middle of the area was clicked everywhere, nothing is left to compare\n";
    else if (at_middle.share() < alike_enough)
      faults += name + "the middle of the image shows only " + percent(at_middle.share()) +
                " of what the screen showed before the click: the countdown is in the image\n";
  }
  if (!faults.empty()) return core::Error(faults);
  return core::ok();
}

}  // namespace tarnwick::test
