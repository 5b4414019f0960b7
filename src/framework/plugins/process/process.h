#pragma once
// The process-control plugin: "exit" ends the application with a status, "restart" starts the program
// anew and ends this one. The single-instance identifier and the global shortcuts are given up before the
// new process starts, so that it becomes the instance and can take the shortcuts. Main thread.

#include <functional>
#include <string>

#include "core/result.h"
#include "framework/plugin.h"

namespace tarnwick::framework {

// Starts the program again, detached, with this launch's arguments.
using Relauncher = std::function<core::Result<void>()>;

class ProcessPlugin final : public Plugin {
 public:
  explicit ProcessPlugin(Relauncher relaunch);

  std::string name() const override { return "process"; }
  bool handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) override;

  // Gives up the instance, starts the new process and asks the application to exit with 0.
  core::Result<void> restart(AppHandle& app);

 private:
  Relauncher m_relaunch;
};

}  // namespace tarnwick::framework
