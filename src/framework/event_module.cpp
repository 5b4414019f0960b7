#include "framework/event_module.h"

#include "framework/app_core.h"
#include "framework/app_handle.h"

namespace tarnwick::framework {
namespace {

core::Result<std::string> event_argument(const PluginCall& call) {
  auto found = call.args.find("event");
  if (found == call.args.end() || !found->is_string() || !is_valid_event_name(found->get<std::string>())) {
    return core::Error(invalid_argument_text(call.command, "event", "a valid event name"));
  }
  return found->get<std::string>();
}

core::Result<std::int64_t> integer_argument(const PluginCall& call, const std::string& key) {
  auto found = call.args.find(key);
  if (found == call.args.end() || !found->is_number_integer()) {
    return core::Error(invalid_argument_text(call.command, key, "an integer"));
  }
  return found->get<std::int64_t>();
}

}  // namespace

bool EventModule::handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) {
  if (call.command == "listen") {
    auto event = event_argument(call);
    auto handler = integer_argument(call, "handler");
    if (!event) return reply.reject(event.error().message), true;
    if (!handler) return reply.reject(handler.error().message), true;
    const EventId id = app.core()->listen_page(call.source.window_label, *event, *handler);
    reply.resolve(id);
    return true;
  }
  if (call.command == "unlisten") {
    auto event = event_argument(call);
    auto event_id = integer_argument(call, "eventId");
    if (!event) return reply.reject(event.error().message), true;
    if (!event_id || *event_id < 0) return reply.reject(invalid_argument_text(call.command, "eventId", "an integer")), true;
    app.core()->unlisten(static_cast<EventId>(*event_id));
    reply.resolve(nullptr);
    return true;
  }
  return false;
}

}  // namespace tarnwick::framework
