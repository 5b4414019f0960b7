#include "deeplink/deep_link_handler.h"

#include <string_view>
#include <vector>

#include "auth/account.h"
#include "auth/browser_sign_in.h"
#include "auth/profile.h"
#include "core/result.h"
#include "deeplink/deep_link_parts.h"
#include "overlay/window_switching.h"
#include "session/record_armed.h"
#include "session/state_publication.h"

namespace tarnwick::deeplink {

namespace {

// The links in their normalised text, or nothing when any one of them is not an address.
std::optional<std::vector<std::string>> read_links(const core::json::Value& payload, const system::UrlParser& urls) {
  if (!payload.is_array()) return std::nullopt;
  std::vector<std::string> links;
  for (const auto& element : payload) {
    if (!element.is_string()) return std::nullopt;
    auto normalised = urls.normalise(element.get_ref<const std::string&>());
    if (!normalised) return std::nullopt;
    links.push_back(std::move(*normalised));
  }
  return links;
}

// Emitting and showing the window may fail when the pages or the loop are gone; a link is still
// followed as far as it can be.
void emit_dropping_failure(const framework::AppHandle& app, const char* event, core::json::Value payload) {
  (void)app.emit(event, std::move(payload));
}

void follow_record_link(const framework::AppHandle& app) {
  session::arm_record();
  overlay::show_main_window(app);
  // Read again: a capture that started meanwhile has cleared it, and the pages must hear that.
  emit_dropping_failure(app, record_armed_event,
                        session::record_armed() ? core::json::Value::object() : core::json::Value());
}

void follow_auth_link(const framework::AppHandle& app, const DeepLinkServices& services, const DeepLinkParts& link) {
  const auto state = link.first("state");
  if (!state) {
    (void)session::emit_error(app, incomplete_sign_in_link_text);
    overlay::show_main_window(app);
    return;
  }
  overlay::show_main_window(app);
  emit_dropping_failure(app, auth_pending_event, core::json::Value());
  auto account = services.account;
  auto started =
      services.runtime->spawn("auth-link", [app, account, state = *state] { auth_link_task(app, *account, state); });
  // Without a thread the sign-in stays pending until it expires; a later link can still complete it.
  (void)started;
}

}  // namespace

void handle_deep_link(const framework::AppHandle& app, const DeepLinkServices& services,
                      const core::json::Value& payload) {
  const auto links = read_links(payload, *services.urls);
  if (!links) return;
  for (const std::string& text : *links) {
    const DeepLinkParts link = read_deep_link_parts(text);
    if (link.action == "record") {
      follow_record_link(app);
    } else if (link.action == "auth") {
      follow_auth_link(app, services, link);
    } else {
      overlay::show_main_window(app);
    }
  }
}

void auth_link_task(const framework::AppHandle& app, auth::Account& account, const std::string& state) {
  auto profile = auth::complete_browser_sign_in(account, state);
  if (profile) {
    emit_dropping_failure(app, signed_in_event, auth::profile_json(*profile));
  } else {
    (void)session::emit_error(app, profile.error().message);
  }
  overlay::show_main_window(app);
}

}  // namespace tarnwick::deeplink
