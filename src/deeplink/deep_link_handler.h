#pragma once
// Follows the links of the program's scheme that the deep-link plugin delivers: "record" arms a
// capture and tells the pages, "auth" hands the browser's sign-in state to a background task that
// completes the sign-in, and any other link brings the main window forward. Runs on the thread that
// delivers the event; the sign-in runs on the task runtime. Nothing is reported to the emitter.

#include <memory>
#include <string>

#include "core/json.h"
#include "core/runtime.h"
#include "framework/app_handle.h"
#include "system/url_parser.h"

namespace tarnwick::auth {
class Account;
}

namespace tarnwick::deeplink {

inline constexpr const char* record_armed_event = "app:record-armed";
inline constexpr const char* auth_pending_event = "app:auth-pending";
inline constexpr const char* signed_in_event = "app:signed-in";
inline constexpr const char* incomplete_sign_in_link_text = "That sign-in link was incomplete.";

struct DeepLinkServices {
  std::shared_ptr<auth::Account> account;
  std::shared_ptr<core::Runtime> runtime;
  std::shared_ptr<const system::UrlParser> urls;
};

// `payload` is the event's JSON array of links. A payload that is not an array of strings, or one
// string that is not an absolute address, drops the whole event.
void handle_deep_link(const framework::AppHandle& app, const DeepLinkServices& services,
                      const core::json::Value& payload);

// Completes the pending browser sign-in with `state`, then tells the pages ("app:signed-in" with the
// profile, or "app:error" with the message) and brings the main window forward.
void auth_link_task(const framework::AppHandle& app, auth::Account& account, const std::string& state);

}  // namespace tarnwick::deeplink
