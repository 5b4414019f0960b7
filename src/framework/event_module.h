#pragma once
// The framework's built-in "event" module: pages subscribe to named events ("plugin:event|listen" with
// "event" and the page's "handler" id, answered with the listener's id, then told the event's current
// payload where the program keeps one) and end subscriptions ("plugin:event|unlisten" with "event" and
// "eventId"). Main thread, like every command.

#include "framework/plugin.h"

namespace tarnwick::framework {

class EventModule final : public Plugin {
 public:
  std::string name() const override { return "event"; }
  bool handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) override;
};

}  // namespace tarnwick::framework
