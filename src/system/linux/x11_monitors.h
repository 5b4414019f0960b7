#pragma once
// The RandR monitors of an X screen and the pixel-to-point layout they imply. Called on the thread that
// owns the connection; a server without RandR 1.5 monitors is an error.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "system/display_provider.h"
#include "system/geometry.h"
#include "system/screen_layout.h"

struct _XDisplay;

namespace tarnwick::system::linux_impl {

struct X11Monitor {
  std::uint32_t id = 0;
  std::optional<std::string> name;
  PixelRect pixels;
  bool is_primary = false;
};

// Names cost a round trip per monitor; the layout needs none.
enum class MonitorNames { Read, Skip };
core::Result<std::vector<X11Monitor>> read_monitors(_XDisplay* display, MonitorNames names = MonitorNames::Read);

// GTK's integer window scale ($GDK_SCALE), which our own windows use too; 1 when unset or invalid.
double configured_scale();

// The layout whose origin is the primary monitor's top-left (the first monitor's without a primary).
ScreenLayout layout_of(const std::vector<X11Monitor>& monitors, double scale);

// Reads the monitors (one round trip) and answers their layout; the root's top-left at scale 1 when RandR fails.
ScreenLayout read_layout(_XDisplay* display);
// The same layout from displays read a moment ago, without a round trip: an empty list gives what a
// failed reading gives.
ScreenLayout layout_of(const std::vector<DisplayDescription>& displays);

}  // namespace tarnwick::system::linux_impl
