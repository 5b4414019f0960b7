#include "app/plugins.h"

namespace tarnwick::app {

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
    plugins.process->give_up_before_restart([single_instance = std::weak_ptr(plugins.single_instance)] {
      if (auto plugin = single_instance.lock()) plugin->release();
    });
  }
  if (plugins.shortcuts) {
    plugins.process->give_up_before_restart([shortcuts = std::weak_ptr(plugins.shortcuts)] {
      if (auto plugin = shortcuts.lock()) plugin->release_all();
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
