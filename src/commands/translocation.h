#pragma once
// `is_translocated`: whether the program runs from a translocated copy, told by its executable's path
// (which holds "/AppTranslocation/" there). Any thread; an unreadable path answers false.

#include <string_view>

namespace tarnwick::system {
class Processes;
}

namespace tarnwick::commands {

bool is_translocated_path(std::string_view executable_path);
bool is_translocated(const system::Processes& processes);

}  // namespace tarnwick::commands
