#include "config/window_capability.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/manifests.h"
#include "framework/plugins/opener/url_scope.h"

namespace tarnwick::config {
namespace {

using framework::Authorization;
using framework::CommandGrant;
using framework::GrantContext;
using framework::GrantTable;
using framework::InvokeSource;
using framework::PageOrigin;
using framework::resolve_grant_table;
using framework::RuntimeAuthority;

// A few of the commands of each module that the windows are granted.
std::vector<std::string> granted_samples() {
  return {"plugin:app|version",
          "plugin:app|" + std::string(framework_version_command),
          "plugin:deep-link|get_current",
          "plugin:event|listen",
          "plugin:event|emit_to",
          "plugin:global-shortcut|is_registered",
          "plugin:image|from_bytes",
          "plugin:menu|popup",
          "plugin:menu|set_as_windows_menu_for_nsapp",
          "plugin:opener|open_url",
          "plugin:path|resolve_directory",
          "plugin:process|restart",
          "plugin:resources|close",
          "plugin:tray|set_icon_as_template",
          "plugin:updater|download_and_install",
          "plugin:webview|webview_size",
          "plugin:window|start_dragging",
          "plugin:window|available_monitors",
          "plugin:window|title"};
}

// Neighbours of granted commands that no window may call: moving, resizing or focusing a window,
// opening a path, taking over a shortcut, making windows or webviews.
const std::vector<std::string> refused_samples = {
    "plugin:window|set_size",
    "plugin:window|set_position",
    "plugin:window|set_focus",
    "plugin:window|create",
    "plugin:webview|create_webview",
    "plugin:opener|open_path",
    "plugin:global-shortcut|register",
    "plugin:global-shortcut|unregister_all",
    "plugin:nosuch|thing",
};

GrantTable resolved() {
  auto table = resolve_grant_table(manifest_table(), {window_capability()});
  EXPECT_TRUE(table) << table.error().message;
  return *table;
}

const std::vector<std::string> window_labels = {"main", "selector", "border", "countdown"};

TEST(GrantTable, GrantsTheirCommandsToTheFourWindowsAlike) {
  const GrantTable table = resolved();
  for (const auto& [key, grants] : table.allowed_commands) {
    ASSERT_EQ(grants.size(), 1u) << key;
    const CommandGrant& grant = grants.front();
    EXPECT_EQ(grant.context.kind, GrantContext::Kind::Local) << key;
    std::vector<std::string> labels;
    for (const auto& pattern : grant.window_labels) labels.push_back(pattern.text());
    EXPECT_EQ(labels, (std::vector<std::string>{"border", "countdown", "main", "selector"})) << key;
    EXPECT_TRUE(grant.webview_labels.empty()) << key;
    EXPECT_FALSE(grant.scope_id) << key;
  }
  for (const auto& key : granted_samples()) EXPECT_TRUE(table.allowed_commands.contains(key)) << key;
  for (const auto& key : refused_samples) EXPECT_FALSE(table.allowed_commands.contains(key)) << key;
  EXPECT_TRUE(table.denied_commands.empty());
  EXPECT_TRUE(table.command_scopes.empty());
  ASSERT_EQ(table.global_scopes.size(), 1u);
  const auto& opener = table.global_scopes.at("opener");
  EXPECT_EQ(core::json::write(core::json::Value(opener.allow)),
            R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])");
  EXPECT_TRUE(opener.deny.empty());
}

TEST(GrantTable, ReferenceToAMissingPermissionFailsTheResolution) {
  framework::Capability capability = window_capability();
  capability.permissions.push_back("core:window:allow-fly");
  EXPECT_FALSE(resolve_grant_table(manifest_table(), {capability}));
}

TEST(AccessCheck, EveryGrantedKeyPassesFromEveryWindowAndNoOther) {
  const GrantTable table = resolved();
  const RuntimeAuthority authority(manifest_table(), table);
  for (const auto& [key, grants] : table.allowed_commands) {
    for (const auto& label : window_labels) {
      auto granted = authority.authorize(key, InvokeSource{label, label, PageOrigin::local("app://localhost/")});
      ASSERT_TRUE(granted) << key << " from " << label;
      EXPECT_EQ(granted->kind, Authorization::Kind::FrameworkCommand);
    }
    auto refused = authority.authorize(key, InvokeSource{"Main", "Main", PageOrigin::local("app://localhost/")});
    ASSERT_FALSE(refused) << key;
    EXPECT_EQ(refused.error().message, "Command " + key + " not allowed by ACL");
  }
  for (const auto& key : refused_samples) {
    for (const auto& label : window_labels) {
      auto refused = authority.authorize(key, InvokeSource{label, label, PageOrigin::local("app://localhost/")});
      ASSERT_FALSE(refused) << key << " from " << label;
      EXPECT_EQ(refused.error().message, "Command " + key + " not allowed by ACL");
    }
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
