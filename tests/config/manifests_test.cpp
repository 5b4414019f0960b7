#include "config/manifests.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tarnwick::config {
namespace {

TEST(ManifestTable, HoldsTheFifteenModulesWithTheirPermissionAndDefaultCounts) {
  const framework::ManifestTable table = manifest_table();
  struct Counts {
    std::size_t permissions;
    std::size_t default_members;
  };
  const std::map<std::string, Counts> expected = {
      {"core", {0, 9}},          {"core:app", {30, 8}},      {"core:event", {8, 4}},     {"core:image", {10, 5}},
      {"core:menu", {44, 22}},   {"core:path", {16, 8}},     {"core:resources", {2, 1}}, {"core:tray", {24, 12}},
      {"core:webview", {36, 4}}, {"core:window", {156, 28}}, {"deep-link", {8, 1}},      {"global-shortcut", {10, 0}},
      {"opener", {7, 3}},        {"process", {4, 2}},        {"updater", {8, 4}},
  };
  ASSERT_EQ(table.size(), expected.size());
  std::size_t total = 0;
  for (const auto& [key, counts] : expected) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(table.count(key));
    const framework::ModuleManifest& manifest = table.at(key);
    EXPECT_EQ(manifest.permissions.size(), counts.permissions);
    ASSERT_TRUE(manifest.default_set);
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_EQ(manifest.default_set->description, "");
    EXPECT_EQ(manifest.default_set->members.size(), counts.default_members);
    EXPECT_TRUE(manifest.permission_sets.empty());
    EXPECT_FALSE(manifest.global_scope_schema);
    total += manifest.permissions.size();
  }
  EXPECT_EQ(total, 363u);
  EXPECT_FALSE(table.count("__app-acl__"));
}

TEST(ManifestTable, EveryPermissionButTheUrlScopeNamesOneCommandByTheNamingRule) {
  for (const auto& [key, manifest] : manifest_table()) {
    for (const auto& [identifier, permission] : manifest.permissions) {
      SCOPED_TRACE(key + ":" + identifier);
      EXPECT_EQ(permission.identifier, identifier);
      EXPECT_FALSE(permission.description || permission.version || permission.platforms);
      if (identifier == "allow-default-urls") {
        EXPECT_TRUE(permission.commands_allowed.empty() && permission.commands_denied.empty());
        ASSERT_TRUE(permission.scope_allow);
        EXPECT_EQ(permission.scope_allow->size(), 4u);
        continue;
      }
      EXPECT_FALSE(permission.scope_allow || permission.scope_deny);
      const auto command = permission_command(identifier);
      ASSERT_TRUE(command);
      const bool allow = identifier.rfind("allow-", 0) == 0;
      EXPECT_EQ(allow ? permission.commands_allowed : permission.commands_denied, std::vector<std::string>{*command});
      EXPECT_TRUE((allow ? permission.commands_denied : permission.commands_allowed).empty());
    }
  }
  EXPECT_EQ(permission_command("allow-set-icon-with-as-template"), "set_icon_with_as_template");
  EXPECT_EQ(permission_command("deny-internal-toggle-devtools"), "internal_toggle_devtools");
  EXPECT_FALSE(manifest_table().at("opener").permissions.count("deny-default-urls"));
}

TEST(ManifestTable, DefaultSetsKeepTheirStoredOrder) {
  const framework::ManifestTable table = manifest_table();
  EXPECT_EQ(table.at("core").default_set->members.front(), "core:path:default");
  EXPECT_EQ(table.at("core").default_set->members.back(), "core:tray:default");
  EXPECT_EQ(table.at("core:path").default_set->members.front(), "allow-resolve-directory");
  EXPECT_EQ(table.at("updater").default_set->members,
            (std::vector<std::string>{"allow-check", "allow-download", "allow-install", "allow-download-and-install"}));
  EXPECT_EQ(table.at("opener").default_set->members,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
}

}  // namespace
}  // namespace tarnwick::config
