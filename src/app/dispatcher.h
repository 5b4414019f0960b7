#pragma once
// `dispatch_command`: the program's side of every page call. A name of the command table is answered:
// a synchronous command before this returns, a task's command later, from the runtime's thread. Any
// other name is declined (false), and the framework answers "Command {} not found". Main thread.

#include "framework/app_handle.h"
#include "framework/invoke.h"

namespace tarnwick::app {

bool dispatch_command(framework::AppHandle& app, const framework::InvokeRequest& request, framework::InvokeReply reply);

}  // namespace tarnwick::app
