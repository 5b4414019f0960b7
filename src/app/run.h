#pragma once
// The program's start: installs the panic hook, registers the framework plugins and the program's
// callbacks, builds the configuration on its own thread, builds the application on the GTK backend and
// runs its loop. Never returns: the process ends inside the loop, or with status 101 when the start
// fails. Main thread only.

#include "config/asset_table.h"
#include "framework/invoke.h"

namespace tarnwick::app {

struct ProgramOptions {
  config::AssetTable assets = config::web_asset_table();
  // Commands tried before the program's own (test builds of the program add theirs here).
  framework::InvokeHandler extra_commands;
};

[[noreturn]] void run(ProgramOptions options = {});

// The program's own commands. Answers false for a name it does not know.
bool invoke_handler(framework::AppHandle& app, const framework::InvokeRequest& request, framework::InvokeReply reply);

}  // namespace tarnwick::app
