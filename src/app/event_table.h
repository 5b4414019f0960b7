#pragma once
// The "app:" events the program sends to its pages, one name each, gathered from the modules that send
// them so that the web UI's contract can be checked against one list. Pure table; any thread.

#include <span>
#include <string_view>

namespace tarnwick::app {

std::span<const std::string_view> app_event_names();

}  // namespace tarnwick::app
