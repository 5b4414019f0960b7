#include "framework/resources_module.h"

#include "framework/app_core.h"
#include "framework/app_handle.h"

namespace tarnwick::framework {

bool ResourcesModule::handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) {
  if (call.command != "close") return false;
  auto rid = call.args.find("rid");
  if (rid == call.args.end() || !rid->is_number_integer()) {
    reply.reject(invalid_argument_text(call.command, "rid", "an integer"));
    return true;
  }
  const auto id = rid->get<std::int64_t>();
  if (!app.core()->close_resource(id)) {
    reply.reject("resource id " + std::to_string(id) + " is invalid");
    return true;
  }
  reply.resolve(core::json::Value(nullptr));
  return true;
}

}  // namespace tarnwick::framework
