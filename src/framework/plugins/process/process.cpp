#include "framework/plugins/process/process.h"

#include <limits>
#include <memory>
#include <utility>

#include "framework/app_handle.h"

namespace tarnwick::framework {

ProcessPlugin::ProcessPlugin(Relauncher relaunch) : m_relaunch(std::move(relaunch)) {}

void ProcessPlugin::give_up_before_restart(std::function<void()> give_up, std::function<void()> take_back) {
  m_handovers.push_back({std::move(give_up), std::move(take_back)});
}

core::Result<void> ProcessPlugin::restart(AppHandle& app) {
  if (!m_relaunch) return core::Error("restart is not available");
  // The new process must find the instance socket and the shortcut grabs free, or it would hand its
  // launch back to us and find its shortcuts taken.
  for (const auto& handover : m_handovers) handover.give_up();
  if (auto started = m_relaunch(); !started) {
    // Nobody else will take them: without this the program would run on without its instance socket
    // (later launches would start second copies) and without its shortcuts.
    for (auto handover = m_handovers.rbegin(); handover != m_handovers.rend(); ++handover)
      if (handover->take_back) handover->take_back();
    return started.error();
  }
  app.exit(0);
  return core::ok();
}

bool ProcessPlugin::handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) {
  if (call.command == "exit") {
    int code = 0;
    auto given = call.args.find("code");
    if (given != call.args.end() && !given->is_null()) {
      if (!given->is_number_integer() || given->get<std::int64_t>() < std::numeric_limits<int>::min() ||
          given->get<std::int64_t>() > std::numeric_limits<int>::max()) {
        reply.reject(invalid_argument_text("exit", "code", "an integer"));
        return true;
      }
      code = static_cast<int>(given->get<std::int64_t>());
    }
    reply.resolve(nullptr);
    app.exit(code);
    return true;
  }
  if (call.command == "restart") {
    auto restarted = restart(app);
    if (restarted) {
      reply.resolve(nullptr);
    } else {
      reply.reject(restarted.error().message);
    }
    return true;
  }
  return false;
}

}  // namespace tarnwick::framework
