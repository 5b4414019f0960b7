#include "app/dispatcher.h"

#include <string>

#include "app/command_table.h"
#include "commands/shell_services.h"

namespace tarnwick::app {
namespace {

void run_body(const CommandEntry& entry, const CommandCall& call, const framework::InvokeReply& reply) {
  reply.answer(entry.body(call));
}

}  // namespace

bool dispatch_command(framework::AppHandle& app, const framework::InvokeRequest& request,
                      framework::InvokeReply reply) {
  const CommandEntry* entry = find_command(request.command);
  if (!entry) return false;
  CommandCall call(app, request.command, request.args);
  if (entry->mode == CommandMode::Synchronous) {
    run_body(*entry, call, reply);
    return true;
  }
  auto services = call.state<commands::ShellServices>("services");
  if (!services || !(*services)->runtime) {
    reply.reject(services ? "the command runtime is not running" : services.error().message);
    return true;
  }
  // The task reads the inputs itself, so the call and its answer travel with it; a task that can't
  // start is answered here. A panic inside ends the task, and the dropped reply answers the page.
  auto spawned =
      (*services)->runtime->spawn(std::string(entry->name), [entry, call, reply] { run_body(*entry, call, reply); });
  if (!spawned) reply.reject(spawned.error().message);
  return true;
}

}  // namespace tarnwick::app
