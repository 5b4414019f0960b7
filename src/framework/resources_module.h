#pragma once
// The framework's built-in "resources" module: "plugin:resources|close" with "rid" lets the program
// forget a resource a page held (an update the updater found). The plugin that owns the id lets it go;
// an id no plugin owns is an error. Main thread, like every command.

#include "framework/plugin.h"

namespace tarnwick::framework {

class ResourcesModule final : public Plugin {
 public:
  std::string name() const override { return "resources"; }
  bool handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) override;
};

}  // namespace tarnwick::framework
