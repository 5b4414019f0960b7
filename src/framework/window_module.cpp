#include "framework/window_module.h"

#include "framework/app_handle.h"

namespace tarnwick::framework {

bool WindowModule::handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) {
  if (call.command != "start_dragging") return false;
  auto window = app.get_window(call.source.window_label);
  if (!window) {
    reply.reject("Window " + call.source.window_label + " not found");
    return true;
  }
  if (auto started = window->start_dragging(); !started) {
    reply.reject(started.error().message);
    return true;
  }
  reply.resolve(nullptr);
  return true;
}

}  // namespace tarnwick::framework
