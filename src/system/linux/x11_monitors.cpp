#include "system/linux/x11_monitors.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/c_handle.h"
#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"
#include "system/linux/x11_text.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace tarnwick::system::linux_impl {
namespace {

using MonitorsPtr = core::CHandle<XRRMonitorInfo, XRRFreeMonitors>;

}  // namespace

core::Result<std::vector<X11Monitor>> read_monitors(_XDisplay* display, MonitorNames names) {
  // Every request below waits for its answer, and an error comes before the answer it replaces: the
  // trap needs no round trips of its own.
  XErrorTrap trap(display, XErrorTrap::SyncOnExit::No);
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base) || !XRRQueryVersion(display, &major, &minor) || major < 1 ||
      (major == 1 && minor < 5))
    return core::Error("the X server lacks RandR 1.5 monitors", core::ErrorCode::Unavailable);

  int count = 0;
  MonitorsPtr monitors(XRRGetMonitors(display, DefaultRootWindow(display), True, &count));
  if (trap.failed()) return trap.check("XRRGetMonitors").error();
  std::vector<X11Monitor> result;
  for (int index = 0; monitors && index < count; ++index) {
    const XRRMonitorInfo& info = monitors.get()[index];
    X11Monitor monitor;
    // An output id is what xrandr and the settings panels show; a monitor made without an output
    // (xrandr --setmonitor ... none) only has its name atom.
    monitor.id = static_cast<std::uint32_t>(info.noutput > 0 ? info.outputs[0] : info.name);
    if (info.name != 0 && names == MonitorNames::Read) monitor.name = atom_name(display, info.name);
    monitor.pixels = {info.x, info.y, static_cast<std::uint32_t>(info.width), static_cast<std::uint32_t>(info.height)};
    monitor.is_primary = info.primary != 0;
    result.push_back(std::move(monitor));
  }
  if (trap.failed()) return trap.check("reading the monitor names").error();
  // X leaves the primary monitor unset until someone picks one (Xvfb never does), yet there is always a
  // main display: the first monitor, which RandR lists first.
  const bool any_primary =
      std::any_of(result.begin(), result.end(), [](const auto& monitor) { return monitor.is_primary; });
  if (!any_primary && !result.empty()) result.front().is_primary = true;
  return result;
}

double configured_scale() {
  const char* text = std::getenv("GDK_SCALE");
  if (!text) return 1.0;
  char* end = nullptr;
  const long scale = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || scale < 1 || scale > 8) return 1.0;
  return static_cast<double>(scale);
}

ScreenLayout layout_of(const std::vector<X11Monitor>& monitors, double scale) {
  ScreenLayout layout;
  layout.scale = scale;
  const X11Monitor* origin = monitors.empty() ? nullptr : &monitors.front();
  for (const auto& monitor : monitors) {
    if (monitor.is_primary) {
      origin = &monitor;
      break;
    }
  }
  if (origin) {
    layout.origin_x = origin->pixels.x;
    layout.origin_y = origin->pixels.y;
  }
  return layout;
}

ScreenLayout layout_of(const std::vector<DisplayDescription>& displays) {
  std::vector<X11Monitor> monitors;
  monitors.reserve(displays.size());
  for (const DisplayDescription& display : displays)
    monitors.push_back({display.id, std::nullopt, display.pixels, display.is_primary});
  return layout_of(monitors, configured_scale());
}

ScreenLayout read_layout(_XDisplay* display) {
  auto monitors = read_monitors(display, MonitorNames::Skip);
  if (!monitors) return ScreenLayout{0, 0, configured_scale()};
  return layout_of(*monitors, configured_scale());
}

}  // namespace tarnwick::system::linux_impl
