#pragma once
// The framework's built-in "window" module as far as the pages use it: "plugin:window|start_dragging"
// moves the calling page's window with the pointer (the webview ignores drag regions of the page).
// Main thread, like every command.

#include "framework/plugin.h"

namespace tarnwick::framework {

class WindowModule final : public Plugin {
 public:
  std::string name() const override { return "window"; }
  bool handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) override;
};

}  // namespace tarnwick::framework
