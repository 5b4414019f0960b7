#pragma once
// What the commands work through besides the application handle and the two managed states: the
// account (its `current_session`), the operating-system services, the task runtime of the
// asynchronous commands and the process's one back-end client. Made once at start and managed by type, so the
// command table finds it like the other states and hands each command the parts it uses. Thread-safe like
// its parts.

#include <memory>

#include "core/runtime.h"
#include "system/services.h"

namespace tarnwick::auth {
class Account;
}
namespace tarnwick::api {
class BackendClient;
}

namespace tarnwick::commands {

struct ShellServices {
  std::shared_ptr<auth::Account> account;
  system::Services system;
  std::shared_ptr<core::Runtime> runtime;
  std::shared_ptr<api::BackendClient> backend;
};

}  // namespace tarnwick::commands
