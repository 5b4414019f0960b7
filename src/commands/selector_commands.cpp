#include "commands/selector_commands.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "auth/account.h"
#include "commands/capture_commands.h"
#include "commands/selector_context.h"
#include "commands/selector_display.h"
#include "commands/start_commands.h"
#include "description/unicode_text.h"
#include "geometry/display_capture.h"
#include "geometry/displays.h"
#include "overlay/main_thread.h"
#include "overlay/window_switching.h"
#include "session/start_errors.h"
#include "system/display_provider.h"
#include "system/permission_probe.h"
#include "system/pointer_position.h"
#include "system/screen_capture.h"
#include "system/window_list.h"

namespace tarnwick::commands {
namespace {

// The selector's display while it is still connected.
core::Result<geometry::DisplayInfo> current_selector_display(system::DisplayProvider& displays) {
  const auto id = selector_display();
  if (!id) return core::Error(selector_not_open);
  auto display = geometry::DisplayListing::read(displays).info(*id);
  if (!display) return core::Error(geometry::display_not_found, core::ErrorCode::NotFound);
  return *display;
}

// The pointer in global points; (0, 0) when it cannot be read.
system::Point pointer_location(system::PointerPosition& pointer_position) {
  auto pointer = pointer_position.query();
  return pointer ? *pointer : system::Point{};
}

// How long the windows beneath the main window may take to draw themselves again once it hides; one
// that takes longer shows in the backdrop as the main window left it.
constexpr auto redraw_limit = std::chrono::seconds(1);

// Made before the main window hides, so that no redraw after the hide is missed; none when the main
// window has no place on the screen the server can watch.
std::unique_ptr<system::UncoverWatch> watch_main_window_leaving(const framework::AppHandle& app,
                                                                system::ScreenCapture& capture) {
  auto main = app.get_window(overlay::main_window_label);
  if (!main) return nullptr;
  auto id = main->native_id();
  if (!id) return nullptr;
  auto watch = capture.watch_uncovering(*id);
  return watch ? std::move(*watch) : nullptr;
}

// What lies on the display now, for desktops that cannot show it through the transparent window.
// Taken once the main window has gone from the screen; none when the grab fails (the page then dims
// black).
std::shared_ptr<const framework::Image> display_backdrop(const framework::AppHandle& app,
                                                         system::DisplayProvider& displays,
                                                         system::ScreenCapture& capture, std::uint32_t display_id,
                                                         system::UncoverWatch* main_leaving) {
  // The hide is queued for the main thread: wait until it has run, then until the windows it uncovered
  // have drawn themselves (until then the screen still shows the main window there).
  (void)app.run_on_main([] {});
  if (main_leaving) (void)main_leaving->wait_until_redrawn(redraw_limit);
  auto grabbed = geometry::capture_display(geometry::DisplayListing::read(displays), capture, display_id);
  if (!grabbed) return nullptr;
  auto image = std::make_shared<framework::Image>();
  image->width = grabbed->width;
  image->height = grabbed->height;
  image->rgba = std::move(grabbed->pixels);
  if (!image->is_valid()) return nullptr;
  return image;
}

}  // namespace

framework::WindowSettings selector_window_settings(const geometry::DisplayInfo& display) {
  framework::WindowSettings settings;
  settings.label = selector_window_label;
  settings.url = "index.html#/selector";
  settings.title = "Select Area";
  settings.x = display.rect.x;
  settings.y = display.rect.y;
  settings.width = display.rect.w;
  settings.height = display.rect.h;
  settings.transparent = true;
  settings.decorations = false;
  settings.shadow = false;
  settings.resizable = false;
  settings.always_on_top = true;
  settings.visible_on_all_workspaces = true;
  settings.focused = true;
  settings.create_at_start = false;
  return settings;
}

void close_selector_window(const framework::AppHandle& app) {
  if (auto window = app.get_window(selector_window_label)) (void)window->close();
}

core::Result<void> open_region_selector(const framework::AppHandle& app, auth::Account& account,
                                        system::PermissionProbe& permissions, system::DisplayProvider& displays,
                                        system::PointerPosition& pointer, system::ScreenCapture& capture,
                                        std::optional<std::uint32_t> display_id) {
  if (!account.current_session().signed_in()) return core::Error(session::not_signed_in);
  // Both are asked every time, even when the first already says no.
  const bool trusted = permissions.accessibility_granted();
  const bool capturing = permissions.screen_recording_granted();
  if (!trusted || !capturing) return core::Error(session::missing_permissions);

  close_selector_window(app);

  std::optional<geometry::DisplayInfo> display;
  if (display_id) {
    display = geometry::DisplayListing::read(displays).info(*display_id);
    if (!display) return core::Error(geometry::display_not_found, core::ErrorCode::NotFound);
  } else {
    const system::Point location = pointer_location(pointer);
    display = geometry::display_at_point(displays, location.x, location.y);
    if (!display) return core::Error(no_display_found);
  }
  set_selector_display(display->id);

  const auto main_leaving = watch_main_window_leaving(app, capture);
  overlay::hide_main_show_border(app);
  framework::WindowSettings settings = selector_window_settings(*display);
  settings.backdrop = display_backdrop(app, displays, capture, display->id, main_leaving.get());
  auto created = app.create_window(std::move(settings));
  if (!created) {
    overlay::show_main_window(app);
    return created.error();
  }
  overlay::run_or_post(app, [window = *created] {
    // A selector a little lower, or without the focus, still works.
    (void)window.raise_above_others();
    (void)window.set_focus();
  });
  return core::ok();
}

core::Result<core::json::Value> selector_context(const framework::AppHandle&, SettingsState& state,
                                                 system::DisplayProvider& displays, system::WindowList& windows) {
  auto display = current_selector_display(displays);
  if (!display) return display.error();
  // A list that cannot be read offers no windows; drawing a region still works.
  auto listed = windows.list_windows();
  const auto offered = listed ? selector_windows(*listed, display->rect, static_cast<std::int32_t>(::getpid()))
                              : std::vector<SelectorWindow>{};
  return selector_context_json(*display, offered, state.copy());
}

core::Result<void> selector_confirm(const framework::AppHandle& app, session::Recorder& recorder, SettingsState& state,
                                    system::DisplayProvider& displays, system::WindowList& windows,
                                    const SelectorChoice& choice) {
  auto display = current_selector_display(displays);
  if (!display) return display.error();
  if (choice.rect.w < selector_min_size || choice.rect.h < selector_min_size) {
    return core::Error(selection_too_small);
  }
  const system::Rect global{display->rect.x + choice.rect.x, display->rect.y + choice.rect.y, choice.rect.w,
                            choice.rect.h};
  geometry::CaptureTarget target = geometry::RegionTarget{display->id, global};
  if (choice.windowId) {
    const auto bounds = geometry::window_bounds(windows, *choice.windowId);
    target = geometry::WindowTarget{*choice.windowId, bounds.value_or(global)};
  }

  const std::string save_name = choice.saveName ? description::trim_white_space(*choice.saveName) : std::string();
  state.with_settings([&](Settings& settings) {
    settings.lastRegion = SavedRegion{std::string(last_region_name), display->id, global};
    if (save_name.empty()) return;
    std::erase_if(settings.savedRegions, [&](const SavedRegion& region) { return region.name == save_name; });
    settings.savedRegions.push_back(SavedRegion{save_name, display->id, global});
  });
  save_settings(state);
  close_selector_window(app);

  auto started = recorder.start(target);
  if (!started) report_start_error(app, started.error().message);
  return started;
}

core::Result<void> selector_cancel(const framework::AppHandle& app) {
  close_selector_window(app);
  overlay::show_main_window(app);
  return core::ok();
}

}  // namespace tarnwick::commands
