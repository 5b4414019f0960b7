#include "session/window_walk.h"

#include "system/window_list.h"

namespace tarnwick::session {

std::vector<WindowCandidate> walk_windows_under(system::WindowList& windows, system::Point point,
                                                std::int64_t border_window,
                                                const std::vector<system::DisplayDescription>& displays) {
  std::vector<WindowCandidate> candidates;
  auto listed = windows.windows_at(point, displays);
  if (!listed) return candidates;
  for (const system::WindowInfo& window : *listed) {
    if (window.alpha <= invisible_alpha) continue;
    if (!window.bounds.contains(point)) continue;
    if (window.own_window) {
      if (window.id != 0 && static_cast<std::int64_t>(window.id) == border_window) continue;
      candidates.push_back({WindowCandidate::Kind::OwnWindow, 0, 0, {}});
      break;
    }
    candidates.push_back(
        {WindowCandidate::Kind::OtherWindow, window.owner_pid, window.layer, system::shown_window_of(window)});
    if (window.layer == 0 || candidates.size() == max_window_candidates) break;
  }
  return candidates;
}

}  // namespace tarnwick::session
