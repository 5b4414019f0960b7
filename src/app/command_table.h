#pragma once
// The program's 30 commands: each name with how it runs (inside the dispatcher on the main thread, or
// as a task on the runtime) and its body, which reads its inputs in a fixed order (the first that fails
// is the answer), runs the command and gives its JSON answer or error text. Pure table; the bodies run
// on the thread the dispatcher gives them.

#include <span>
#include <string_view>

#include "app/command_call.h"
#include "core/json.h"
#include "core/result.h"

namespace tarnwick::app {

enum class CommandMode { Synchronous, Task };

using CommandBody = core::Result<core::json::Value> (*)(const CommandCall& call);

struct CommandEntry {
  std::string_view name;
  CommandMode mode;
  CommandBody body;
};

std::span<const CommandEntry> command_table();
// Exact match (same bytes); null for any other name.
const CommandEntry* find_command(std::string_view name);

}  // namespace tarnwick::app
