#pragma once
// The permissions the program grants its windows' pages, resolved into the grant table at start-up.

#include "framework/grant_table.h"

namespace tarnwick::config {

// The program's capability: the four windows, local pages only.
framework::Capability window_capability();

}  // namespace tarnwick::config
