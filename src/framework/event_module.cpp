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

core::Result<EventId> listen(AppHandle& app, const PluginCall& call) {
  auto event = event_argument(call);
  if (!event) return event.error();
  auto handler = integer_argument(call, "handler");
  if (!handler) return handler.error();
  // "target" is always "any window" for the program's pages: every event goes to every webview.
  return app.core()->listen_page(call.source.window_label, *event, *handler);
}

core::Result<core::json::Value> unlisten(AppHandle& app, const PluginCall& call) {
  auto event = event_argument(call);
  if (!event) return event.error();
  auto event_id = integer_argument(call, "eventId");
  if (!event_id || *event_id < 0) return core::Error(invalid_argument_text(call.command, "eventId", "an integer"));
  app.core()->unlisten_page(call.source.window_label, *event, static_cast<EventId>(*event_id));
  return core::json::Value(nullptr);
}

}  // namespace

bool EventModule::handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) {
  if (call.command == "listen") {
    auto listener = listen(app, call);
    if (!listener) {
      reply.answer(listener.error());
      return true;
    }
    reply.resolve(core::json::Value(*listener));
    app.core()->tell_current_payload_later(*listener);
  } else if (call.command == "unlisten") {
    reply.answer(unlisten(app, call));
  } else {
    return false;
  }
  return true;
}

}  // namespace tarnwick::framework
