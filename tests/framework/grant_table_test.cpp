#include "framework/grant_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::framework {
namespace {

CommandPermission allowing(std::string identifier, std::vector<std::string> commands) {
  CommandPermission permission;
  permission.identifier = std::move(identifier);
  permission.commands_allowed = std::move(commands);
  return permission;
}

// Two modules: "core:window" with a default set that names one of its permissions and a set of
// "notes", and "notes" with an allowed and a denied command and a scope-only permission.
ManifestTable fixture_manifests() {
  ManifestTable table;
  ModuleManifest window;
  window.permissions.emplace("allow-show", allowing("allow-show", {"show"}));
  window.permissions.emplace("allow-hide", allowing("allow-hide", {"hide"}));
  window.default_set = CommandPermissionSet{"default", "", {"allow-show", "notes:reading"}};
  table.emplace("core:window", std::move(window));

  ModuleManifest notes;
  notes.permissions.emplace("allow-read", allowing("allow-read", {"read"}));
  CommandPermission deny_erase;
  deny_erase.identifier = "deny-erase";
  deny_erase.commands_denied = {"erase"};
  notes.permissions.emplace("deny-erase", deny_erase);
  notes.permissions.emplace("allow-erase", allowing("allow-erase", {"erase"}));
  CommandPermission scope;
  scope.identifier = "allow-shelf";
  scope.scope_allow = std::vector<core::json::Value>{core::json::Value{{"shelf", "top"}}};
  notes.permissions.emplace("allow-shelf", scope);
  notes.permission_sets.emplace("reading", CommandPermissionSet{"reading", "", {"allow-read", "allow-shelf"}});
  notes.permission_sets.emplace("loop", CommandPermissionSet{"loop", "", {"notes:loop"}});
  table.emplace("notes", std::move(notes));
  return table;
}

Capability local_capability(std::vector<std::string> permissions) {
  return Capability{"test", {"main"}, {}, {}, std::move(permissions)};
}

TEST(ResolveGrantTable, ExpandsNestedSetsIntoCommandKeysAndScopeOnlyPermissionsIntoModuleScopes) {
  auto table = resolve_grant_table(fixture_manifests(), {local_capability({"core:window:default"})});
  ASSERT_TRUE(table) << table.error().message;
  std::vector<std::string> keys;
  for (const auto& [key, grants] : table->allowed_commands) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"plugin:notes|read", "plugin:window|show"}));
  ASSERT_EQ(table->global_scopes.count("notes"), 1u);
  EXPECT_EQ(core::json::write(core::json::Value(table->global_scopes.at("notes").allow)), R"([{"shelf":"top"}])");
}

TEST(ResolveGrantTable, FailsOnAReferenceItCannotResolve) {
  for (const char* reference : {"core:window:allow-fly", "nosuch:default", "allow-show", "notes:loop"}) {
    SCOPED_TRACE(reference);
    EXPECT_FALSE(resolve_grant_table(fixture_manifests(), {local_capability({reference})}));
  }
}

TEST(RuntimeAuthority, DecidesByDenialWindowAndOrigin) {
  Capability remote{"remote", {"main"}, {}, {"https://notes.example/*"}, {"notes:allow-read"}};
  auto table =
      resolve_grant_table(fixture_manifests(),
                          {local_capability({"core:window:default", "notes:allow-erase", "notes:deny-erase"}), remote});
  ASSERT_TRUE(table) << table.error().message;
  const RuntimeAuthority authority(fixture_manifests(), *table);
  const auto local = PageOrigin::local("app://localhost/");
  struct Case {
    const char* name;
    const char* window;
    PageOrigin origin;
    bool allowed;
  };
  const Case cases[] = {
      {"plugin:window|show", "main", local, true},
      {"plugin:window|show", "other", local, false},
      {"plugin:window|hide", "main", local, false},
      {"plugin:notes|erase", "main", local, false},  // denied wins over allowed
      {"plugin:notes|read", "main", PageOrigin::remote("https://notes.example/page"), true},
      {"plugin:notes|read", "main", PageOrigin::remote("https://elsewhere.example/"), false},
      {"plugin:window|show", "main", PageOrigin::remote("https://notes.example/page"), false},
      {"program_command", "other", local, true},
      {"program_command", "main", PageOrigin::remote("https://notes.example/page"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + c.window + " at " + c.origin.url);
    auto outcome = authority.authorize(c.name, InvokeSource{c.window, c.window, c.origin});
    ASSERT_EQ(outcome.has_value(), c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(outcome.error().message, "Command " + std::string(c.name) + " not allowed by ACL");
    }
  }
  auto read = authority.authorize("plugin:notes|read", InvokeSource{"main", "main", local});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->kind, Authorization::Kind::FrameworkCommand);
  ASSERT_TRUE(read->global_scope);
  EXPECT_EQ(read->global_scope->allow.size(), 1u);
}

}  // namespace
}  // namespace tarnwick::framework
