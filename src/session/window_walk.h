#pragma once
// The windows under a click, front to back, as the capture worker asks about them: windows of other
// processes with their layer, up to the first normal window; a window of this program (other than
// the border, which clicks pass through) ends the walk. Blocking (asks the window list); any thread.

#include <cstdint>
#include <vector>

#include "system/accessibility.h"
#include "system/display_provider.h"
#include "system/geometry.h"

namespace tarnwick::system {
class WindowList;
}

namespace tarnwick::session {

struct WindowCandidate {
  enum class Kind { OtherWindow, OwnWindow };
  Kind kind = Kind::OtherWindow;
  std::int32_t pid = 0;        // OtherWindow only
  std::int64_t layer = 0;      // OtherWindow only
  system::ShownWindow window;  // OtherWindow only: where its application is asked

  bool operator==(const WindowCandidate&) const = default;
};

inline constexpr std::size_t max_window_candidates = 5;
// A window this transparent or more is not looked at.
inline constexpr double invisible_alpha = 0.01;

// `border_window` is the border's X id, 0 when there is none; `displays` is the click's reading of
// them, which places the windows. A failing window list gives no candidates.
std::vector<WindowCandidate> walk_windows_under(system::WindowList& windows, system::Point point,
                                                std::int64_t border_window,
                                                const std::vector<system::DisplayDescription>& displays);

}  // namespace tarnwick::session
