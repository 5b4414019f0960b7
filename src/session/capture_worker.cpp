#include "session/capture_worker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "framework/app_handle.h"
#include "overlay/overlay_services.h"
#include "overlay/overlay_slots.h"
#include "platform/app_accessibility.h"
#include "platform/display_capture.h"
#include "platform/permissions.h"
#include "platform/saturating_round.h"
#include "session/click_description.h"
#include "session/own_tray_icon.h"
#include "session/recorder.h"
#include "session/session_id.h"
#include "session/state_publication.h"
#include "session/window_walk.h"
#include "system/display_provider.h"
#include "system/screen_capture.h"
#include "system/window_list.h"

namespace tarnwick::session {

namespace {

constexpr double min_overlap = 2.0;

// Whether the click fell on one of the program's own visible windows, frame included; their bounds are
// global points like the click's. The border lets clicks through.
bool on_own_window(const framework::AppHandle& app, double x, double y) {
  for (const std::string& label : app.window_labels()) {
    if (label == "border") continue;
    auto window = app.get_window(label);
    if (!window) continue;
    // A window whose state cannot be read is passed over: it is closing, or gone.
    auto visible = window->is_visible();
    if (!visible || !*visible) continue;
    auto frame = window->outer_bounds();
    if (frame && frame->contains({x, y})) return true;
  }
  return false;
}

std::optional<system::RgbaImage> grab(const CaptureServices& services, const framework::AppHandle& app,
                                      const platform::CaptureRegion& region, const platform::Rect& display) {
  const auto area = capture_area_within(region.rect, display);
  if (!area) return std::nullopt;
  // Our overlays lie inside the captured area (the border's badge, a countdown on its way out, or just
  // gone while the screen still shows it): they are painted over with what lies beneath them.
  const std::vector<std::uint64_t> left_out = overlay::overlay_window_numbers();
  const std::vector<platform::Rect> vacated = overlay::vacated_overlay_places(overlay::overlay_clock(app).now());
  auto image =
      region.rect == display
          ? platform::capture_display(*services.displays, *services.capture, region.display_id, left_out, vacated)
          : platform::capture_display_area(*services.displays, *services.capture, region.display_id, area->x, area->y,
                                           area->width, area->height, left_out, vacated);
  if (!image) return std::nullopt;
  return std::move(*image);
}

std::set<std::string> own_tray_texts(const framework::AppHandle& app) {
  auto tray = find_tray(app);
  if (!tray) return {};
  auto state = tray->state();
  if (!state) return {};
  return own_tray_step_texts(*state);
}

}  // namespace

void prepare_capture_worker(const CaptureServices& services) {
  // Nothing is kept; what fails here fails the first click again, which is dropped then.
  (void)services.windows->list_windows();
  auto displays = services.displays->list_displays();
  if (!displays) return;
  const system::DisplayDescription* largest = nullptr;
  const auto pixel_count = [](const system::DisplayDescription& display) {
    return std::uint64_t{display.pixels.w} * display.pixels.h;
  };
  for (const system::DisplayDescription& display : *displays)
    if (!largest || pixel_count(display) > pixel_count(*largest)) largest = &display;
  if (!largest) return;
  // Twice: the allocator serves the first frame-sized block from a fresh mapping, and the second grab's
  // frame lies where later frames will.
  for (int grab_count = 0; grab_count < 2; ++grab_count) (void)services.capture->capture(largest->pixels);
}

std::optional<CaptureArea> capture_area_within(const platform::Rect& region, const platform::Rect& display) {
  const double left = std::max(region.x, display.x);
  const double top = std::max(region.y, display.y);
  const double right = std::min(region.x + region.w, display.x + display.w);
  const double bottom = std::min(region.y + region.h, display.y + display.h);
  if (!(right - left >= min_overlap) || !(bottom - top >= min_overlap)) return std::nullopt;
  const std::uint32_t x = platform::round_to_u32(left - display.x);
  const std::uint32_t y = platform::round_to_u32(top - display.y);
  const std::uint32_t x_end = platform::round_to_u32(right - display.x);
  const std::uint32_t y_end = platform::round_to_u32(bottom - display.y);
  return CaptureArea{x, y, x_end - x, y_end - y};
}

bool handle_click(const std::shared_ptr<Recorder>& recorder, const listener::ClickEvent& click,
                  const StartUpload& start_upload) {
  const CaptureServices& services = recorder->services();
  auto admission = recorder->admit_click(click);
  if (!admission) return false;
  if (on_own_window(recorder->app(), click.x, click.y)) return false;

  auto region = platform::resolve_capture_region(*services.displays, *services.windows, admission->target);
  if (!region || !region->rect.contains({click.x, click.y})) return false;
  auto active = platform::active_display_ids(*services.displays);
  if (!active || std::find(active->begin(), active->end(), region->display_id) == active->end()) return false;
  const platform::Rect display = platform::display_int_bounds(*services.displays, region->display_id);
  // The screenshot comes before the accessibility queries, which can take long enough for the screen
  // to change under the click.
  const std::int64_t border_window = overlay::border_window_number().load();
  auto screenshot = grab(services, recorder->app(), *region, display);
  if (!screenshot) return false;

  const auto candidates = walk_windows_under(*services.windows, {click.x, click.y}, border_window);
  const bool trusted = platform::accessibility_trusted(*services.permissions);
  const ClickDescriptionServices describing{*services.accessibility, *services.app_accessibility, recorder->clock()};
  auto description = describe_click(describing, candidates, trusted, click.x, click.y, own_tray_texts(recorder->app()));
  if (!description) return false;

  auto action_id = new_hyphenated_uuid(*services.crypto);
  if (!action_id) return false;
  auto step_count = recorder->append_step(*admission, click, *description);
  if (!step_count) return false;
  recorder->publish_state();

  if (start_upload) {
    start_upload(UploadJob{recorder, admission->session_id, std::move(*action_id), admission->index,
                           std::move(*description), click.x - region->rect.x, click.y - region->rect.y,
                           std::move(*screenshot)});
  }
  if (*step_count >= auto_save_step_count) recorder->request_save();
  return true;
}

void run_capture_worker(core::Receiver<listener::ClickEvent> clicks, std::shared_ptr<Recorder> recorder,
                        StartUpload start_upload) {
  prepare_capture_worker(recorder->services());
  while (auto click = clicks.receive()) (void)handle_click(recorder, *click, start_upload);
}

}  // namespace tarnwick::session
