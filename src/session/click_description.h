#pragma once
// The step text for a click, asked of the windows under it in order: the first element with a label
// gives it; a window of this program or this program's own icon drops the click; an application that
// shows no label gets its accessibility switched on once and is asked again after 250 ms and 450 ms;
// otherwise the text stays "Click here". Blocking (accessibility queries and those two sleeps); the
// capture worker's thread.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "session/own_tray_icon.h"
#include "session/window_walk.h"

namespace tarnwick::core {
class Clock;
}
namespace tarnwick::description {
class AppAccessibility;
}
namespace tarnwick::system {
class Accessibility;
}

namespace tarnwick::session {

// The waits after an application's accessibility was switched on, before the second and third asks.
inline constexpr std::chrono::milliseconds first_retry_wait{250};
inline constexpr std::chrono::milliseconds second_retry_wait{450};

struct ClickDescriptionServices {
  system::Accessibility& accessibility;
  description::AppAccessibility& app_accessibility;
  core::Clock& clock;
};

// None: drop the click. `trusted`: the program may read other applications' accessibility.
// `own_tray_texts`: what a click on our own tray icon or its menu would read (own_tray_icon.h); a panel
// or popup of another process described so is our own icon.
std::optional<std::string> describe_click(const ClickDescriptionServices& services,
                                          const std::vector<WindowCandidate>& candidates, bool trusted, double x,
                                          double y, const OwnTrayTexts& own_tray_texts = {});

}  // namespace tarnwick::session
