#include "session/capture_worker.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "description/app_accessibility.h"
#include "framework/app_handle.h"
#include "geometry/display_capture.h"
#include "geometry/displays.h"
#include "geometry/saturating_round.h"
#include "overlay/border.h"
#include "overlay/overlay_slots.h"
#include "session/click_description.h"
#include "session/own_tray_icon.h"
#include "session/recorder.h"
#include "session/session_id.h"
#include "session/state_publication.h"
#include "session/window_walk.h"
#include "session/worker_aside.h"
#include "system/display_provider.h"
#include "system/permission_probe.h"
#include "system/screen_capture.h"
#include "system/window_list.h"

namespace tarnwick::session {

namespace {

constexpr double min_overlap = 2.0;

// Whether the click fell on one of the program's own shown windows, frame included; their bounds are
// global points like the click's. The border lets clicks through, so its frame is not read. When the
// windows cannot be read (the main loop has ended), none is in the way.
bool on_own_window(const framework::AppHandle& app, double x, double y) {
  auto frames = app.shown_window_frames({overlay::border_label});
  if (!frames) return false;
  return std::any_of(frames->begin(), frames->end(), [&](const framework::WindowFrame& frame) {
    return frame.outer_bounds.contains({x, y});
  });
}

// Whether the click was made on the countdown, closed since: a worker busy with earlier clicks reads a
// click late, and one made while the countdown covered its place was a click on our window then.
bool on_the_closed_countdown(const listener::ClickEvent& click) {
  const std::optional<overlay::CountdownWindow::Closed> closed = overlay::countdown_window().get().closed;
  return closed && click.at < closed->at && closed->frame.contains({click.x, click.y});
}

// Only the grab: its conversion and the repaint over our overlays are left to `finish` aside.
core::Result<std::unique_ptr<system::GrabbedScreen>> grab(const CaptureServices& services, core::Clock& overlay_clock,
                                                          const geometry::DisplayListing& displays,
                                                          const geometry::CaptureRegion& region,
                                                          const geometry::Rect& display) {
  const auto area = capture_area_within(region.rect, display);
  if (!area) return core::Error("the region overlaps its display too little");
  auto pixels = region.rect == display ? geometry::display_pixels(displays, region.display_id)
                                       : geometry::display_area_pixels(displays, region.display_id, area->x, area->y,
                                                                       area->width, area->height);
  if (!pixels) return pixels.error();
  // Our overlays lie inside the captured area (the border's badge, a countdown on its way out, or just
  // gone while the screen still shows it): they are painted over with what lies beneath them.
  const std::vector<geometry::Rect> vacated = overlay::vacated_overlay_places(overlay_clock.now());
  return services.capture->grab_leaving_out(
      *pixels, geometry::leaving_out(displays, region.display_id, overlay::overlay_window_numbers(), vacated));
}

std::future<core::Result<system::RgbaImage>> finish_aside(WorkerAside& aside,
                                                          std::unique_ptr<system::GrabbedScreen> grabbed) {
  return aside.run(
      [grabbed = std::shared_ptr<system::GrabbedScreen>(std::move(grabbed))] { return grabbed->finish(); });
}

std::set<std::string> own_tray_texts(const framework::AppHandle& app) {
  auto tray = find_tray(app);
  if (!tray) return {};
  auto state = tray->state();
  if (!state) return {};
  return own_tray_step_texts(*state);
}

}  // namespace

void prepare_capture_worker(const CaptureServices& services, WorkerAsides& asides) {
  // Nothing is kept; what fails here fails the first click again, which is dropped then.
  const geometry::DisplayListing displays = geometry::DisplayListing::read(*services.displays);
  // The worker asks about windows too, for a window target's bounds.
  (void)services.windows->list_windows(displays.displays());
  (void)asides.walk.run([&] { (void)services.windows->list_windows(displays.displays()); }).get();
  const system::DisplayDescription* largest = nullptr;
  const auto pixel_count = [](const system::DisplayDescription& display) {
    return std::uint64_t{display.pixels.w} * display.pixels.h;
  };
  for (const system::DisplayDescription& display : displays.displays())
    if (!largest || pixel_count(display) > pixel_count(*largest)) largest = &display;
  if (!largest) return;
  // Twice: the allocator serves the first frame-sized block from a fresh mapping, and the second
  // frame lies where later frames will. Finished aside, where the frames are made and whose
  // connection opens on the way. The first click after the countdown repaints the whole display the
  // countdown covered there, while its frame is held: a repaint of the whole display is prepared
  // beside each frame too.
  for (int grab_count = 0; grab_count < 2; ++grab_count) {
    auto grabbed = services.capture->grab_leaving_out(largest->pixels, {});
    if (!grabbed) continue;
    auto frame = finish_aside(asides.screenshot, std::move(*grabbed));
    (void)asides.screenshot
        .run([capture = services.capture, area = largest->pixels] { return capture->prepare_repaint(area); })
        .get();
    (void)frame.get();
  }
}

std::optional<CaptureArea> capture_area_within(const geometry::Rect& region, const geometry::Rect& display) {
  const double left = std::max(region.x, display.x);
  const double top = std::max(region.y, display.y);
  const double right = std::min(region.x + region.w, display.x + display.w);
  const double bottom = std::min(region.y + region.h, display.y + display.h);
  if (!(right - left >= min_overlap) || !(bottom - top >= min_overlap)) return std::nullopt;
  const std::uint32_t x = geometry::round_to_u32(left - display.x);
  const std::uint32_t y = geometry::round_to_u32(top - display.y);
  const std::uint32_t x_end = geometry::round_to_u32(right - display.x);
  const std::uint32_t y_end = geometry::round_to_u32(bottom - display.y);
  return CaptureArea{x, y, x_end - x, y_end - y};
}

bool handle_click(const std::shared_ptr<Recorder>& recorder, const listener::ClickEvent& click,
                  const StartUpload& start_upload, WorkerAsides& asides) {
  const CaptureServices& services = recorder->services();
  auto admission = recorder->admit_click(click);
  if (!admission) return false;
  // One reading of the displays answers every question of this click, so they all see one layout.
  const geometry::DisplayListing displays = geometry::DisplayListing::read(*services.displays);
  // The walk names the application to ask and the probe says whether it may be asked; both are
  // needed only once the screenshot is taken, so they run meanwhile. The work holds what it uses, so a
  // click dropped before then need not wait for it.
  const system::Point point{click.x, click.y};
  std::future<std::vector<WindowCandidate>> candidates = asides.walk.run(
      [windows = services.windows, point, border_window = overlay::border_window_number().load(),
       listed = displays.displays()] { return walk_windows_under(*windows, point, border_window, listed); });
  std::future<bool> trusted =
      asides.screenshot.run([permissions = services.permissions] { return permissions->accessibility_granted(); });

  // A region resolves only on a listed display, so its display is known to be active.
  auto region = geometry::resolve_capture_region(displays, *services.windows, admission->target);
  if (!region || !region->rect.contains(point)) return false;
  const geometry::Rect display = displays.int_bounds(region->display_id);
  // The grab comes before the accessibility queries, which can take long enough for the screen to
  // change under the click; what is done to its pixels runs beside them.
  auto grabbed = grab(services, recorder->overlays().clock, displays, *region, display);
  if (!grabbed) return false;
  auto screenshot = finish_aside(asides.screenshot, std::move(*grabbed));
  // Our own windows are asked of the main thread, after the grab: a click on one is dropped all the
  // same, and the screenshot of any other click comes sooner. The countdown's closed place is asked
  // only then: the main thread notes it before it closes the window, so a countdown that was still
  // open when the click was read and is gone from our windows now is found there.
  if (on_own_window(recorder->app(), click.x, click.y) || on_the_closed_countdown(click)) {
    (void)screenshot.get();  // its memory is free again for the next click's grab
    return false;
  }
  const OwnTrayTexts own_texts = [app = recorder->app()] { return own_tray_texts(app); };

  const std::vector<WindowCandidate> under = candidates.get();
  const bool is_trusted = trusted.get();
  const ClickDescriptionServices describing{*services.accessibility, *services.app_accessibility, recorder->clock()};
  auto description = describe_click(describing, under, is_trusted, click.x, click.y, own_texts);
  auto image = screenshot.get();  // waited for on every path: the grab's memory is free again afterwards
  if (!description || !image) return false;

  auto action_id = new_hyphenated_uuid(*services.crypto);
  if (!action_id) return false;
  auto step_count = recorder->append_step(*admission, click, *description);
  if (!step_count) return false;
  recorder->publish_state();

  if (start_upload) {
    start_upload(UploadJob{recorder, admission->session_id, std::move(*action_id), admission->index,
                           std::move(*description), click.x - region->rect.x, click.y - region->rect.y,
                           std::move(*image)});
  }
  if (*step_count >= auto_save_step_count) recorder->request_save();
  return true;
}

void run_capture_worker(core::Receiver<listener::ClickEvent> clicks, std::shared_ptr<Recorder> recorder,
                        StartUpload start_upload) {
  WorkerAsides asides;
  prepare_capture_worker(recorder->services(), asides);
  while (auto click = clicks.receive()) (void)handle_click(recorder, *click, start_upload, asides);
}

}  // namespace tarnwick::session
