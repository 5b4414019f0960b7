#pragma once
// The workspace of the signed-in session, as `current_workspace` answers it (signing out is
// auth/sign_out.h). Any thread; never fails.

#include "core/json.h"

namespace tarnwick::auth {
class Account;
}

namespace tarnwick::commands {

// The session's `Workspace`, or null when nobody is signed in or the session has none.
core::json::Value current_workspace(auth::Account& account);

}  // namespace tarnwick::commands
