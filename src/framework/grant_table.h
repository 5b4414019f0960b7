#pragma once
// Which commands each window's page may call: the grant table resolved from the program's capabilities
// through its permission manifests, and the access authority every page call passes. Resolved once at
// start-up, read-only afterwards; the check is pure and safe from any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "framework/access.h"
#include "framework/glob.h"
#include "framework/permission_manifest.h"

namespace tarnwick::framework {

struct GrantContext {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::optional<GlobPattern> remote_url;  // Remote only
};

struct CommandGrant {
  GrantContext context;
  std::vector<GlobPattern> window_labels;   // sorted ascending
  std::vector<GlobPattern> webview_labels;  // sorted ascending
  std::optional<std::uint64_t> scope_id;
};

struct GrantTable {
  std::map<std::string, std::vector<CommandGrant>> allowed_commands;  // by command key
  std::map<std::string, std::vector<CommandGrant>> denied_commands;
  std::map<std::uint64_t, GrantScope> command_scopes;
  std::map<std::string, GrantScope> global_scopes;  // by module name
};

// A set of permissions for some windows' pages, as written by the program.
struct Capability {
  std::string identifier;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  std::vector<std::string> remote_urls;  // empty: local pages only
  std::vector<std::string> permissions;  // "core:default", "core:window:allow-show", ...
};

// Every command the capabilities' permissions allow (sets expanded) becomes a key with one grant per
// capability; a permission's scope without commands becomes its module's global scope. Fails on a
// reference to a missing module, set or permission.
core::Result<GrantTable> resolve_grant_table(const ManifestTable& manifests,
                                             const std::vector<Capability>& capabilities);

// The grants that serve the call, or nothing when none does.
std::optional<std::vector<CommandGrant>> check_invoke_access(const GrantTable& table, const std::string& invoked_name,
                                                             const std::string& window_label,
                                                             const std::string& webview_label,
                                                             const PageOrigin& origin);

// The framework's runtime permission authority: the manifests (kept, never read) and the grants.
class RuntimeAuthority final : public AccessAuthority {
 public:
  RuntimeAuthority(ManifestTable manifests, GrantTable grants);

  core::Result<Authorization> authorize(const std::string& invoked_name, const InvokeSource& source) const override;
  const GrantTable& grants() const { return m_grants; }
  const ManifestTable& manifests() const { return m_manifests; }

 private:
  ManifestTable m_manifests;
  GrantTable m_grants;
};

}  // namespace tarnwick::framework
