#include "app/event_table.h"

#include <array>

#include "commands/start_commands.h"
#include "deeplink/deep_link_handler.h"
#include "session/save_flow.h"
#include "session/state_publication.h"
#include "session/upload_step.h"

namespace tarnwick::app {

std::span<const std::string_view> app_event_names() {
  static constexpr std::array<std::string_view, 10> names = {
      session::state_event,
      session::error_event,
      session::save_requested_event,
      session::uploads_event,
      session::guide_created_event,
      deeplink::record_armed_event,
      deeplink::auth_pending_event,
      deeplink::signed_in_event,
      commands::permissions_required_event,
      commands::sign_in_required_event,
  };
  return names;
}

}  // namespace tarnwick::app
