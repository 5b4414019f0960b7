#pragma once
// The tray host's side of the program's tray icon, for the whole-program tests: the program's menu
// found on the session bus (the menu its icon exports for panels) and one of its items clicked there,
// as a panel does when the user picks it. One test thread.

#include <sys/types.h>

#include <string>

#include "core/result.h"

namespace tarnwick::test {

// Clicks the item labelled `label` in the tray menu of the process `program`.
core::Result<void> click_tray_item(pid_t program, const std::string& label);

}  // namespace tarnwick::test
