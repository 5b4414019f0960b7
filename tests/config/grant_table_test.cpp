#include "config/grant_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/manifests.h"
#include "framework/plugins/opener/url_scope.h"

namespace tarnwick::config {
namespace {

using framework::Authorization;
using framework::InvokeSource;
using framework::PageOrigin;

std::vector<std::string> keys_of(const std::string& module, const std::vector<std::string>& commands) {
  std::vector<std::string> keys;
  for (const auto& command : commands) keys.push_back("plugin:" + module + "|" + command);
  return keys;
}

// The 107 granted keys, module by module, as the windows' grants list them.
std::set<std::string> expected_keys() {
  std::vector<std::vector<std::string>> groups = {
      keys_of("app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
                      "supports_multiple_windows", framework_version_command, "version"}),
      keys_of("deep-link", {"get_current"}),
      keys_of("event", {"emit", "emit_to", "listen", "unlisten"}),
      keys_of("global-shortcut", {"is_registered"}),
      keys_of("image", {"from_bytes", "from_path", "new", "rgba", "size"}),
      keys_of("menu", {"append",
                       "create_default",
                       "get",
                       "insert",
                       "is_checked",
                       "is_enabled",
                       "items",
                       "new",
                       "popup",
                       "prepend",
                       "remove",
                       "remove_at",
                       "set_accelerator",
                       "set_as_app_menu",
                       "set_as_help_menu_for_nsapp",
                       "set_as_window_menu",
                       "set_as_windows_menu_for_nsapp",
                       "set_checked",
                       "set_enabled",
                       "set_icon",
                       "set_text",
                       "text"}),
      keys_of("opener", {"open_url", "reveal_item_in_dir"}),
      keys_of("path",
              {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}),
      keys_of("process", {"exit", "restart"}),
      keys_of("resources", {"close"}),
      keys_of("tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                       "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
                       "set_title", "set_tooltip", "set_visible"}),
      keys_of("updater", {"check", "download", "download_and_install", "install"}),
      keys_of("webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}),
      keys_of("window", {"activity_name",
                         "available_monitors",
                         "close",
                         "current_monitor",
                         "cursor_position",
                         "get_all_windows",
                         "hide",
                         "inner_position",
                         "inner_size",
                         "internal_toggle_maximize",
                         "is_always_on_top",
                         "is_closable",
                         "is_decorated",
                         "is_enabled",
                         "is_focused",
                         "is_fullscreen",
                         "is_maximizable",
                         "is_maximized",
                         "is_minimizable",
                         "is_minimized",
                         "is_resizable",
                         "is_visible",
                         "minimize",
                         "monitor_from_point",
                         "outer_position",
                         "outer_size",
                         "primary_monitor",
                         "scale_factor",
                         "scene_identifier",
                         "show",
                         "start_dragging",
                         "theme",
                         "title"}),
  };
  std::set<std::string> keys;
  for (const auto& group : groups) keys.insert(group.begin(), group.end());
  return keys;
}

GrantTable resolved() {
  auto table = resolve_grant_table(manifest_table(), {window_capability()});
  EXPECT_TRUE(table) << table.error().message;
  return *table;
}

const std::vector<std::string> window_labels = {"main", "selector", "border", "countdown"};

TEST(GrantTable, ResolvesToExactlyTheGrantedKeysForTheFourWindows) {
  const GrantTable table = resolved();
  std::set<std::string> keys;
  for (const auto& [key, grants] : table.allowed_commands) {
    keys.insert(key);
    ASSERT_EQ(grants.size(), 1u) << key;
    const CommandGrant& grant = grants.front();
    EXPECT_EQ(grant.context.kind, GrantContext::Kind::Local) << key;
    std::vector<std::string> labels;
    for (const auto& pattern : grant.window_labels) labels.push_back(pattern.text());
    EXPECT_EQ(labels, (std::vector<std::string>{"border", "countdown", "main", "selector"})) << key;
    EXPECT_TRUE(grant.webview_labels.empty()) << key;
    EXPECT_FALSE(grant.scope_id) << key;
  }
  EXPECT_EQ(keys.size(), 107u);
  EXPECT_EQ(keys, expected_keys());
  EXPECT_TRUE(table.denied_commands.empty());
  EXPECT_TRUE(table.command_scopes.empty());
  ASSERT_EQ(table.global_scopes.size(), 1u);
  const auto& opener = table.global_scopes.at("opener");
  EXPECT_EQ(core::json::write(core::json::Value(opener.allow)),
            R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])");
  EXPECT_TRUE(opener.deny.empty());
}

TEST(GrantTable, ReferenceToAMissingPermissionFailsTheResolution) {
  Capability capability = window_capability();
  capability.permissions.push_back("core:window:allow-fly");
  EXPECT_FALSE(resolve_grant_table(manifest_table(), {capability}));
}

TEST(AccessCheck, EveryGrantedKeyPassesFromEveryWindowAndNoOther) {
  const RuntimeAuthority authority(manifest_table(), resolved());
  for (const auto& key : expected_keys()) {
    for (const auto& label : window_labels) {
      auto granted = authority.authorize(key, InvokeSource{label, label, PageOrigin::local("app://localhost/")});
      ASSERT_TRUE(granted) << key << " from " << label;
      EXPECT_EQ(granted->kind, Authorization::Kind::FrameworkCommand);
    }
    auto refused = authority.authorize(key, InvokeSource{"Main", "Main", PageOrigin::local("app://localhost/")});
    ASSERT_FALSE(refused) << key;
    EXPECT_EQ(refused.error().message, "Command " + key + " not allowed by ACL");
  }
}

TEST(AccessCheck, DecidesCallsByNameWindowAndOrigin) {
  const RuntimeAuthority authority(manifest_table(), resolved());
  const auto local = PageOrigin::local("app://localhost/index.html");
  const auto remote = PageOrigin::remote("https://evil.example/");
  struct Case {
    const char* name;
    const char* window;
    PageOrigin origin;
    const char* refusal;  // null: allowed
    Authorization::Kind kind;
  };
  const Case cases[] = {
      {"plugin:event|listen", "border", local, nullptr, Authorization::Kind::FrameworkCommand},
      {"plugin:window|set_size", "main", local, "Command plugin:window|set_size not allowed by ACL", {}},
      {"plugin:window|set_position", "main", local, "Command plugin:window|set_position not allowed by ACL", {}},
      {"plugin:window|set_focus", "selector", local, "Command plugin:window|set_focus not allowed by ACL", {}},
      {"plugin:opener|open_path", "main", local, "Command plugin:opener|open_path not allowed by ACL", {}},
      {"plugin:global-shortcut|register",
       "main",
       local,
       "Command plugin:global-shortcut|register not allowed by ACL",
       {}},
      {"plugin:nosuch|thing", "main", local, "Command plugin:nosuch|thing not allowed by ACL", {}},
      {"plugin:event|listen", "main", remote, "Command plugin:event|listen not allowed by ACL", {}},
      {"snapshot", "main", local, nullptr, Authorization::Kind::ProgramCommand},
      {"anything_at_all", "not-a-window", local, nullptr, Authorization::Kind::ProgramCommand},
      {"snapshot", "main", remote, "Command snapshot not allowed by ACL", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + c.window);
    auto outcome = authority.authorize(c.name, InvokeSource{c.window, c.window, c.origin});
    if (c.refusal) {
      ASSERT_FALSE(outcome);
      EXPECT_EQ(outcome.error().message, c.refusal);
    } else {
      ASSERT_TRUE(outcome) << outcome.error().message;
      EXPECT_EQ(outcome->kind, c.kind);
    }
  }
}

TEST(AccessCheck, TheOpenerGetsItsSchemesAndOpensOnlyThose) {
  const RuntimeAuthority authority(manifest_table(), resolved());
  auto granted = authority.authorize("plugin:opener|open_url",
                                     InvokeSource{"main", "main", PageOrigin::local("app://localhost/")});
  ASSERT_TRUE(granted);
  ASSERT_TRUE(granted->global_scope);
  std::vector<framework::GrantScope> scopes = granted->command_scopes;
  scopes.push_back(*granted->global_scope);

  for (const char* url : {"https://tarnwick.example/contact?utm_source=tarnwick-desktop-app", "http://x",
                          "mailto:help@tarnwick.example", "tel:+4412345"}) {
    EXPECT_TRUE(framework::check_open_url_scope(scopes, url, std::nullopt)) << url;
  }
  struct Refusal {
    const char* url;
    std::optional<std::string> program;
    const char* text;
  };
  const Refusal refusals[] = {
      {"file:///etc/passwd", std::nullopt, "Not allowed to open url file:///etc/passwd"},
      {"javascript:alert(1)", std::nullopt, "Not allowed to open url javascript:alert(1)"},
      {"HTTPS://TARNWICK.EXAMPLE", std::nullopt, "Not allowed to open url HTTPS://TARNWICK.EXAMPLE"},
      {"https://tarnwick.example", "firefox", "Not allowed to open url https://tarnwick.example with firefox"},
  };
  for (const Refusal& refusal : refusals) {
    auto outcome = framework::check_open_url_scope(scopes, refusal.url, refusal.program);
    ASSERT_FALSE(outcome) << refusal.url;
    EXPECT_EQ(outcome.error().message, refusal.text);
  }
}

TEST(AccessCheck, DenyEntriesWinOverAllowEntries) {
  framework::GrantScope scope;
  scope.allow.push_back(core::json::Value{{"url", "https://*"}});
  scope.deny.push_back(core::json::Value{{"url", "https://blocked.example/*"}});
  EXPECT_TRUE(framework::check_open_url_scope({scope}, "https://fine.example/", std::nullopt));
  EXPECT_FALSE(framework::check_open_url_scope({scope}, "https://blocked.example/page", std::nullopt));
}

}  // namespace
}  // namespace tarnwick::config
