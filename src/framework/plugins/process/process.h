#pragma once
// The process-control plugin: "exit" ends the application with a status, "restart" starts the program
// anew and ends this one. What the new process must find free (the single-instance identifier, the
// global shortcuts) is given up first, through the hooks src/app adds, and taken back when the new
// process does not start, so that the running program keeps them. Main thread.

#include <functional>
#include <string>
#include <vector>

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

  // `give_up` runs before every restart, in the order added; `take_back` after a restart whose new
  // process did not start, in the opposite order. Main thread, before the application is built.
  void give_up_before_restart(std::function<void()> give_up, std::function<void()> take_back);

  // Runs the give-up hooks, starts the new process and asks the application to exit with 0; when the
  // new process does not start, takes everything back and answers the failure.
  core::Result<void> restart(AppHandle& app);

 private:
  struct Handover {
    std::function<void()> give_up;
    std::function<void()> take_back;
  };
  Relauncher m_relaunch;
  std::vector<Handover> m_handovers;
};

}  // namespace tarnwick::framework
