#pragma once
// The permission page's commands. On this desktop, accessibility is granted when the accessibility bus
// answers, and asking for it starts that bus; screen capture is always possible, so its request only
// touches the screen once (a 2 × 2 grab on a thread of its own). The settings page is the desktop's
// accessibility settings, opened only through a known program. Main thread; nothing here fails, and a
// kind other than "accessibility" or "screenRecording" (exactly) does nothing.

#include <string_view>

#include "core/json.h"
#include "system/services.h"

namespace tarnwick::commands {

inline constexpr std::string_view accessibility_kind = "accessibility";
inline constexpr std::string_view screen_recording_kind = "screenRecording";

// {"accessibility","screenRecording"}, asked now.
core::json::Value get_permissions(system::PermissionProbe& permissions);
// Asks through the permission probe, or has the screen-capture request's thread grab the screen.
void request_permission(const system::Services& services, std::string_view kind);
// `desktop_settings` is null where the desktop has no known settings program.
void open_permission_settings(system::DesktopSettings* desktop_settings, std::string_view kind);

// The body of the screen-capture request's thread: grabs 2 × 2 points at the first display's origin and
// drops the pixels.
void prompt_screen_capture(system::DisplayProvider& displays, system::ScreenCapture& capture);

}  // namespace tarnwick::commands
