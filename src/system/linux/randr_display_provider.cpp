#include "system/linux/randr_display_provider.h"

#include "system/linux/x11_monitors.h"

namespace tarnwick::system::linux_impl {

core::Result<std::vector<DisplayDescription>> RandrDisplayProvider::list_displays() {
  auto display = m_connections.for_this_thread();
  if (!display) return display.error();
  auto monitors = read_monitors(*display);
  if (!monitors) return monitors.error();
  const ScreenLayout layout = layout_of(*monitors, configured_scale());
  std::vector<DisplayDescription> displays;
  displays.reserve(monitors->size());
  for (const auto& monitor : *monitors)
    displays.push_back(
        {monitor.id, monitor.name, layout.to_points(monitor.pixels), monitor.pixels, monitor.is_primary});
  return displays;
}

}  // namespace tarnwick::system::linux_impl
