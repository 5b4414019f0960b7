#include "overlay/countdown.h"

#include <limits>
#include <string>
#include <utility>
#include <variant>

#include "core/thread.h"
#include "overlay/border.h"
#include "overlay/main_thread.h"
#include "overlay/overlay_shapes.h"
#include "overlay/overlay_slots.h"
#include "overlay/overlay_window.h"

namespace tarnwick::overlay {
namespace {

constexpr double framed_countdown_radius = 13;

std::uint64_t saturating_milliseconds(std::uint64_t secs) {
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  return secs > most / 1000 ? most : secs * 1000;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  return b > most - a ? most : a + b;
}

// A sleep of `milliseconds`, cut to ten years: longer than any capture, and well inside what every
// clock can add to its current reading.
core::Duration sleep_length(std::uint64_t milliseconds) {
  constexpr std::uint64_t longest = 10ull * 365 * 24 * 3600 * 1000;
  return std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds > longest ? longest : milliseconds));
}

std::uint64_t wall_now(core::Clock& clock) {
  const std::int64_t now = clock.wall_milliseconds();
  return now < 0 ? 0 : static_cast<std::uint64_t>(now);
}

bool is_latest_capture(std::uint64_t capture) { return pending_border().latest_capture() == capture; }

void end_countdown(const Overlays& overlays, std::uint64_t capture) {
  hide_countdown(overlays);
  show_border_of_capture(overlays, capture);
}

}  // namespace

void hide_countdown(const Overlays& overlays) {
  countdown_deadline().clear();
  run_or_post(overlays.app, [app = overlays.app, &clock = overlays.clock] {
    auto window = app.get_window(countdown_window_label);
    if (!window) return;
    // Noted before the close goes out, so that no screenshot falls between the two.
    if (auto frame = window->outer_bounds()) countdown_window().closed(*frame, clock.now());
    (void)window->close();
  });
}

void open_countdown(const Overlays& overlays, const geometry::CaptureTarget& target,
                    const geometry::CaptureRegion& region) {
  hide_countdown(overlays);
  const std::uint64_t capture = pending_border().stamp_new_capture();
  countdown_deadline().clear();
  countdown_started().store(false);
  pending_border().set(PendingBorder{target, region, capture});

  const bool framed = !std::holds_alternative<geometry::DisplayTarget>(target);
  const double radius = framed ? framed_countdown_radius : 0;
  OverlayWindow overlay;
  overlay.label = countdown_window_label;
  overlay.page = "index.html#/countdown?secs=" + std::to_string(countdown_seconds) +
                 "&radius=" + std::to_string(static_cast<int>(radius));
  overlay.title = "Tarnwick Desktop";
  overlay.frame = region.rect;
  overlay.shape = countdown_paint_shape(region.rect.size(), radius);
  run_or_post(overlays.app, [overlays, overlay, capture] {
    auto window = open_overlay_window(overlays.app, overlay);
    if (!window) return;  // no countdown, so no watchdog either
    if (auto id = window->native_id()) countdown_window().opened(static_cast<std::int64_t>(*id));
    auto watchdog =
        core::spawn_thread("countdown-watchdog", [overlays, capture, ticket = overlays.thread_ticket()]() mutable {
          const auto running = std::move(ticket);
          countdown_watchdog(overlays, countdown_seconds, capture);
        });
    // Without its watchdog the countdown still ends when the page asks for it.
    if (watchdog) watchdog->detach();
  });
}

std::uint64_t countdown_begin(const Overlays& overlays, std::uint64_t secs,
                              const std::function<void(std::uint64_t)>& hold_off) {
  core::Clock& clock = overlays.clock;
  bool first_call = false;
  std::uint64_t capture = 0;
  const std::uint64_t deadline = countdown_deadline().update([&](std::optional<std::uint64_t>& slot) {
    if (!slot) {
      slot = saturating_add(wall_now(clock), saturating_milliseconds(secs));
      capture = pending_border().latest_capture();
      first_call = true;
    }
    return *slot;
  });
  if (first_call) {
    countdown_started().store(true);
    auto timer =
        core::spawn_thread("countdown", [overlays, secs, capture, ticket = overlays.thread_ticket()]() mutable {
          const auto running = std::move(ticket);
          countdown_timer(overlays, secs, capture);
        });
    // Without its timer the watchdog still ends the countdown.
    if (timer) timer->detach();
  }
  const std::uint64_t now = wall_now(clock);
  hold_off(deadline > now ? deadline - now : 0);
  return deadline;
}

void countdown_timer(const Overlays& overlays, std::uint64_t secs, std::uint64_t capture) {
  if (secs > 0) overlays.clock.sleep_for(sleep_length(saturating_milliseconds(secs)));
  if (!is_latest_capture(capture)) return;
  end_countdown(overlays, capture);
}

void countdown_watchdog(const Overlays& overlays, std::uint64_t secs, std::uint64_t capture) {
  const auto grace = static_cast<std::uint64_t>(watchdog_grace.count());
  overlays.clock.sleep_for(sleep_length(saturating_add(saturating_milliseconds(secs), grace)));
  if (!is_latest_capture(capture) || countdown_started().load()) return;
  end_countdown(overlays, capture);
}

}  // namespace tarnwick::overlay
