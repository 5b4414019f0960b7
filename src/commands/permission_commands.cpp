#include "commands/permission_commands.h"

#include <algorithm>
#include <cmath>

#include "commands/permissions.h"
#include "core/thread.h"
#include "system/desktop_settings.h"
#include "system/display_provider.h"
#include "system/permission_probe.h"
#include "system/screen_capture.h"

namespace tarnwick::commands {
namespace {

std::uint32_t pixels_for_two_points(std::uint32_t pixel_extent, double point_extent) {
  if (!(point_extent > 0)) return 2;
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(2.0 * pixel_extent / point_extent)));
}

}  // namespace

core::json::Value get_permissions(system::PermissionProbe& permissions) {
  return commands::write_permissions(commands::read_permissions(permissions));
}

void request_permission(const system::Services& services, std::string_view kind) {
  if (kind == accessibility_kind) {
    // The answer shows on the permission page's next look; a bus that can't start just stays off.
    (void)services.permissions->request_accessibility();
  } else if (kind == screen_recording_kind) {
    // Nothing waits for the grab; a thread that can't start leaves nothing undone.
    auto prompt = [displays = services.displays, capture = services.capture] {
      prompt_screen_capture(*displays, *capture);
    };
    if (auto thread = core::spawn_thread("screen-prompt", std::move(prompt))) {
      thread->detach();
    }
  }
}

void open_permission_settings(system::DesktopSettings* desktop_settings, std::string_view kind) {
  // Capturing the screen needs no setting here, so only accessibility has a page to open.
  if (kind != accessibility_kind || !desktop_settings) return;
  // Without a known settings program nothing is started, and the page still answers.
  (void)desktop_settings->open_accessibility_settings();
}

void prompt_screen_capture(system::DisplayProvider& displays, system::ScreenCapture& capture) {
  auto listed = displays.list_displays();
  if (!listed || listed->empty()) return;
  const system::DisplayDescription& first = listed->front();
  const system::PixelRect area{first.pixels.x, first.pixels.y, pixels_for_two_points(first.pixels.w, first.bounds.w),
                               pixels_for_two_points(first.pixels.h, first.bounds.h)};
  (void)capture.capture(area);
}

}  // namespace tarnwick::commands
