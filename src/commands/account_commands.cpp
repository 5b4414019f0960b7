#include "commands/account_commands.h"

#include "auth/account.h"
#include "auth/profile.h"

namespace tarnwick::commands {

core::json::Value current_workspace(auth::Account& account) {
  auto workspace =
      account.current_session().with_lock([](auth::SessionSlot::Contents& contents) -> std::optional<auth::Workspace> {
        if (!contents.session()) return std::nullopt;
        return contents.session()->workspace;
      });
  return auth::workspace_json(workspace);
}

}  // namespace tarnwick::commands
