#pragma once
// At a capture's start the running web browsers get their accessibility switched on, so that clicks
// on pages can be described. A browser is recognised by its window class or its executable name,
// which begins with one of a few known names ("firefox-esr" is Firefox, "google-chrome-beta" is
// Chrome). Blocking (asks the window list and the accessibility service); call it off the main thread
// where it can wait.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnwick::description {
class AppAccessibility;
}
namespace tarnwick::system {
class WindowList;
}

namespace tarnwick::session {

inline constexpr std::array<std::string_view, 7> browser_name_prefixes = {
    "chromium", "google-chrome", "brave-browser", "microsoft-edge", "vivaldi", "opera", "firefox"};

// Whether a window class or executable name is a browser's (letter case aside).
bool is_browser_name(std::string_view name);

// Switches each process that owns a browser window on, once; answers those processes in window order.
std::vector<std::int32_t> activate_running_browsers(system::WindowList& windows,
                                                    description::AppAccessibility& accessibility);

}  // namespace tarnwick::session
