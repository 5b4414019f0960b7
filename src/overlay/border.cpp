#include "overlay/border.h"

#include <chrono>
#include <string>
#include <utility>
#include <variant>

#include "core/panic.h"
#include "core/thread.h"
#include "geometry/displays.h"
#include "overlay/main_thread.h"
#include "overlay/overlay_shapes.h"
#include "overlay/overlay_slots.h"
#include "overlay/overlay_window.h"

namespace tarnwick::overlay {
namespace {

constexpr std::chrono::milliseconds tracker_interval{350};

system::Rect border_frame(const system::Rect& area) {
  return {area.x - border_pad, area.y - border_pad, area.w + 2 * border_pad, area.h + 2 * border_pad};
}

framework::PaintShape border_shape(const system::Rect& frame, bool ring) {
  return border_paint_shape(frame.size(), border_pad, ring);
}

// The capture worker skips this window when it looks for the clicked one, and leaves it out of the
// screenshots. A border replaced or removed meanwhile keeps the number at 0. Main thread.
void store_border_window_number(const framework::Window& window, std::uint64_t generation) {
  if (auto id = window.native_id(); id && border_generation().load() == generation)
    border_window_number().store(static_cast<std::int64_t>(*id));
}

void create_border(const Overlays& overlays, PendingBorder request) {
  const framework::AppHandle& app = overlays.app;
  hide_border(app);
  const std::uint64_t generation = border_generation().fetch_add(1) + 1;
  const bool framed = !std::holds_alternative<geometry::DisplayTarget>(request.target);
  const system::Rect& area = request.region.rect;

  OverlayWindow overlay;
  overlay.label = border_label;
  overlay.page =
      "index.html#/border?pad=" + std::to_string(static_cast<int>(border_pad)) + "&ring=" + (framed ? "1" : "0");
  overlay.title = border_title;
  overlay.frame = border_frame(area);
  overlay.shape = border_shape(overlay.frame, framed);
  auto built = app.run_on_main([app, overlay, generation] {
    // A discard or a newer border since this one was asked for: its close may already have run.
    if (border_generation().load() != generation) return false;
    auto window = open_overlay_window(app, overlay);
    if (!window) return false;
    store_border_window_number(*window, generation);
    return true;
  });
  if (!built || !*built) return;

  const auto* window_target = std::get_if<geometry::WindowTarget>(&request.target);
  if (!window_target) return;
  auto tracker = core::spawn_thread("border-tracker", [overlays, generation, area, id = window_target->window_id,
                                                       ticket = overlays.thread_ticket()]() mutable {
    const auto running = std::move(ticket);
    track_border(overlays, generation, area, id);
  });
  if (!tracker) core::panic("failed to spawn border tracker");
  tracker->detach();
}

}  // namespace

void show_border(const Overlays& overlays) {
  if (auto request = pending_border().take()) create_border(overlays, std::move(*request));
}

void show_border_of_capture(const Overlays& overlays, std::uint64_t capture) {
  auto request = pending_border().update([capture](std::optional<PendingBorder>& slot) -> std::optional<PendingBorder> {
    if (!slot || slot->capture != capture) return std::nullopt;
    return std::exchange(slot, std::nullopt);
  });
  if (request) create_border(overlays, std::move(*request));
}

void hide_border(const framework::AppHandle& app) {
  const std::uint64_t generation = border_generation().fetch_add(1) + 1;
  pending_border().clear();
  border_window_number().store(0);
  run_or_post(app, [app, generation] {
    if (auto window = app.get_window(border_label)) (void)window->close();
    // A border built before this close ran may have stored its number meanwhile.
    if (border_generation().load() == generation) border_window_number().store(0);
  });
}

void track_border(const Overlays& overlays, std::uint64_t generation, system::Rect last, std::uint32_t window_id) {
  const framework::AppHandle& app = overlays.app;
  const auto& windows = overlays.windows;
  if (!windows) return;
  for (;;) {
    overlays.clock.sleep_for(tracker_interval);
    if (border_generation().load() != generation) return;
    if (!app.get_window(border_label)) return;
    const auto bounds = geometry::window_bounds(*windows, window_id);
    if (!bounds || *bounds == last) continue;  // gone for now (minimised, closed): the border stays put
    last = *bounds;
    const system::Rect frame = border_frame(last);
    run_or_post(app, [app, generation, frame] {
      if (border_generation().load() != generation) return;
      auto window = app.get_window(border_label);
      if (!window) return;
      // A failed move leaves the border where it was until the next change.
      (void)window->set_position(frame.origin());
      (void)window->set_size(frame.size());
      (void)window->set_paint_shape(border_shape(frame, true));
    });
  }
}

}  // namespace tarnwick::overlay
