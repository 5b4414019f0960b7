#include "session/browser_activation.h"

#include <set>

#include "core/text.h"
#include "description/app_accessibility.h"
#include "system/window_list.h"

namespace tarnwick::session {

bool is_browser_name(std::string_view name) {
  for (std::string_view prefix : browser_name_prefixes) {
    if (core::text::starts_with_ignoring_case(name, prefix)) return true;
  }
  return false;
}

std::vector<std::int32_t> activate_running_browsers(system::WindowList& windows,
                                                    description::AppAccessibility& accessibility) {
  std::vector<std::int32_t> switched;
  auto listed = windows.list_windows();
  if (!listed) return switched;  // no window list, no browsers to switch on; the capture goes on without
  std::set<std::int32_t> seen;
  for (const system::WindowInfo& window : *listed) {
    if (window.own_window || window.owner_pid <= 0) continue;
    if (!is_browser_name(window.app_class) && !is_browser_name(window.owner_name)) continue;
    if (!seen.insert(window.owner_pid).second) continue;
    (void)accessibility.activate_app_accessibility(window.owner_pid);  // newly or not, it is on now
    switched.push_back(window.owner_pid);
  }
  return switched;
}

}  // namespace tarnwick::session
