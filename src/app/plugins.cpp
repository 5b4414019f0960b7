#include "app/plugins.h"

namespace tarnwick::app {

framework::Relauncher relaunch_without_deep_links(std::shared_ptr<system::Processes> processes,
                                                  std::weak_ptr<framework::DeepLinkPlugin> deep_links) {
  return [processes = std::move(processes), deep_links = std::move(deep_links)] {
    auto plugin = deep_links.lock();
    return system::start_own_program_again(
        *processes, [&plugin](const std::string& argument) { return plugin && plugin->is_deep_link(argument); });
  };
}

void wire_plugins(const ProgramPlugins& plugins) {
  if (plugins.single_instance && plugins.deep_links) {
    plugins.single_instance->add_launch_listener(
        [deep_links = std::weak_ptr(plugins.deep_links)](framework::AppHandle& app,
                                                         const framework::LaunchRequest& launch) {
          if (auto plugin = deep_links.lock()) plugin->receive_launch(app, launch.arguments);
        });
  }
  if (!plugins.process) return;
  if (plugins.single_instance) {
    const std::weak_ptr single_instance(plugins.single_instance);
    plugins.process->give_up_before_restart(
        [single_instance] {
          if (auto plugin = single_instance.lock()) plugin->release();
        },
        [single_instance] {
          if (auto plugin = single_instance.lock()) plugin->reclaim();
        });
  }
  if (plugins.shortcuts) {
    const std::weak_ptr shortcuts(plugins.shortcuts);
    plugins.process->give_up_before_restart(
        [shortcuts] {
          if (auto plugin = shortcuts.lock()) plugin->release_all();
        },
        [shortcuts] {
          if (auto plugin = shortcuts.lock()) plugin->take_back_released();
        });
  }
}

void register_plugins(framework::AppBuilder& builder, const ProgramPlugins& plugins) {
  // The instance first: a launch that is handed over must end before anything else starts.
  if (plugins.single_instance) builder.plugin(plugins.single_instance);
  if (plugins.deep_links) builder.plugin(plugins.deep_links);
  if (plugins.opener) builder.plugin(plugins.opener);
  if (plugins.process) builder.plugin(plugins.process);
  if (plugins.updater) builder.plugin(plugins.updater);
  if (plugins.shortcuts) builder.plugin(plugins.shortcuts);
}

}  // namespace tarnwick::app
