#pragma once
// The program's framework plugins and the wires between those that need each other. Each wire holds
// the plugin it reaches weakly: a later launch reaches the deep links once the instance has heard it,
// and a restart first gives up the instance and the shortcuts, so that the new process can take them.
// Main thread, before the application is built.

#include <memory>

#include "framework/app_builder.h"
#include "framework/plugins/deep_link/deep_link.h"
#include "framework/plugins/global_shortcut/global_shortcut.h"
#include "framework/plugins/opener/opener.h"
#include "framework/plugins/process/process.h"
#include "framework/plugins/single_instance/single_instance.h"
#include "framework/plugins/updater/updater_plugin.h"
#include "system/processes.h"

namespace tarnwick::app {

struct ProgramPlugins {
  std::shared_ptr<framework::SingleInstancePlugin> single_instance;
  std::shared_ptr<framework::DeepLinkPlugin> deep_links;
  std::shared_ptr<framework::OpenerPlugin> opener;
  std::shared_ptr<framework::ProcessPlugin> process;
  std::shared_ptr<framework::UpdaterPlugin> updater;
  std::shared_ptr<framework::GlobalShortcutPlugin> shortcuts;
};

// Starts the program again for a restart, without the deep links of this launch: the new process would
// otherwise act on them a second time (a sign-in link that was already used, say).
framework::Relauncher relaunch_without_deep_links(std::shared_ptr<system::Processes> processes,
                                                  std::weak_ptr<framework::DeepLinkPlugin> deep_links);

// Connects the plugins present; a missing one leaves its wires out.
void wire_plugins(const ProgramPlugins& plugins);
// Registers the plugins present in the order the framework must set them up.
void register_plugins(framework::AppBuilder& builder, const ProgramPlugins& plugins);

}  // namespace tarnwick::app
