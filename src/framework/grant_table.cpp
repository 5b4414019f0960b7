#include "framework/grant_table.h"

#include <algorithm>
#include <set>

#include "framework/command_name.h"

namespace tarnwick::framework {
namespace {

std::vector<GlobPattern> compile_sorted(std::vector<std::string> patterns) {
  std::sort(patterns.begin(), patterns.end());
  std::vector<GlobPattern> compiled;
  for (auto& pattern : patterns) compiled.emplace_back(std::move(pattern));
  return compiled;
}

bool any_matches(const std::vector<GlobPattern>& patterns, const std::string& text) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const auto& pattern) { return pattern.matches(text); });
}

// Walks a permission reference, expanding sets, and hands every permission found to `visit`.
class Resolver {
 public:
  explicit Resolver(const ManifestTable& manifests) : m_manifests(manifests) {}

  template <typename Visit>
  core::Result<void> resolve(const std::string& reference, Visit&& visit, int depth = 0) {
    if (depth > 8) return core::Error("permission sets nest too deeply at " + reference);
    const auto colon = reference.rfind(':');
    if (colon == std::string::npos) return core::Error("unqualified permission " + reference);
    const std::string key = reference.substr(0, colon);
    const std::string identifier = reference.substr(colon + 1);
    auto manifest = m_manifests.find(key);
    if (manifest == m_manifests.end()) return core::Error("no manifest for " + reference);
    const CommandPermissionSet* set = nullptr;
    if (identifier == "default" && manifest->second.default_set) {
      set = &*manifest->second.default_set;
    } else if (auto named = manifest->second.permission_sets.find(identifier);
               named != manifest->second.permission_sets.end()) {
      set = &named->second;
    }
    if (set) {
      for (const auto& member : set->members) {
        const std::string qualified = member.find(':') == std::string::npos ? key + ":" + member : member;
        auto outcome = resolve(qualified, visit, depth + 1);
        if (!outcome) return outcome;
      }
      return core::ok();
    }
    auto permission = manifest->second.permissions.find(identifier);
    if (permission == manifest->second.permissions.end()) return core::Error("no permission " + reference);
    visit(key, permission->second);
    return core::ok();
  }

 private:
  const ManifestTable& m_manifests;
};

}  // namespace

core::Result<GrantTable> resolve_grant_table(const ManifestTable& manifests,
                                             const std::vector<Capability>& capabilities) {
  GrantTable table;
  Resolver resolver(manifests);
  for (const auto& capability : capabilities) {
    CommandGrant grant;
    if (!capability.remote_urls.empty()) {
      // One grant per remote pattern would be needed for several; the program's capability has none.
      grant.context = GrantContext{GrantContext::Kind::Remote, GlobPattern(capability.remote_urls.front())};
    }
    grant.window_labels = compile_sorted(capability.windows);
    grant.webview_labels = compile_sorted(capability.webviews);
    std::set<std::string> allowed_here, denied_here;
    for (const auto& reference : capability.permissions) {
      auto outcome = resolver.resolve(reference, [&](const std::string& key, const CommandPermission& permission) {
        const std::string module = module_name(key);
        for (const auto& command : permission.commands_allowed) {
          const std::string command_key = framework_command(module, command);
          if (allowed_here.insert(command_key).second) table.allowed_commands[command_key].push_back(grant);
        }
        for (const auto& command : permission.commands_denied) {
          const std::string command_key = framework_command(module, command);
          if (denied_here.insert(command_key).second) table.denied_commands[command_key].push_back(grant);
        }
        const bool scoped = permission.scope_allow || permission.scope_deny;
        if (scoped && permission.commands_allowed.empty() && permission.commands_denied.empty()) {
          auto& scope = table.global_scopes[module];
          if (permission.scope_allow)
            scope.allow.insert(scope.allow.end(), permission.scope_allow->begin(), permission.scope_allow->end());
          if (permission.scope_deny)
            scope.deny.insert(scope.deny.end(), permission.scope_deny->begin(), permission.scope_deny->end());
        }
      });
      if (!outcome) return outcome.error();
    }
  }
  return table;
}

std::optional<std::vector<CommandGrant>> check_invoke_access(const GrantTable& table, const std::string& invoked_name,
                                                             const std::string& window_label,
                                                             const std::string& webview_label,
                                                             const PageOrigin& origin) {
  if (table.denied_commands.count(invoked_name)) return std::nullopt;
  auto found = table.allowed_commands.find(invoked_name);
  if (found == table.allowed_commands.end()) return std::nullopt;
  std::vector<CommandGrant> kept;
  for (const auto& grant : found->second) {
    const bool context_matches =
        grant.context.kind == GrantContext::Kind::Local
            ? origin.is_local()
            : !origin.is_local() && grant.context.remote_url && grant.context.remote_url->matches(origin.url);
    if (!context_matches) continue;
    if (any_matches(grant.webview_labels, webview_label) || any_matches(grant.window_labels, window_label)) {
      kept.push_back(grant);
    }
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

RuntimeAuthority::RuntimeAuthority(ManifestTable manifests, GrantTable grants)
    : m_manifests(std::move(manifests)), m_grants(std::move(grants)) {}

core::Result<Authorization> RuntimeAuthority::authorize(const std::string& invoked_name,
                                                        const InvokeSource& source) const {
  auto grants = check_invoke_access(m_grants, invoked_name, source.window_label, source.webview_label, source.origin);
  const auto framework_name = parse_framework_command(invoked_name);
  const bool framework_command = framework_name.has_value();
  if (!framework_command && source.origin.is_local()) {
    return Authorization{Authorization::Kind::ProgramCommand, {}, std::nullopt};
  }
  if (!grants) return core::Error(not_allowed_by_acl(invoked_name));
  Authorization authorization;
  authorization.kind = framework_command ? Authorization::Kind::FrameworkCommand : Authorization::Kind::ProgramCommand;
  for (const auto& grant : *grants) {
    if (!grant.scope_id) continue;
    if (auto scope = m_grants.command_scopes.find(*grant.scope_id); scope != m_grants.command_scopes.end()) {
      authorization.command_scopes.push_back(scope->second);
    }
  }
  if (framework_command) {
    if (auto scope = m_grants.global_scopes.find(framework_name->module); scope != m_grants.global_scopes.end()) {
      authorization.global_scope = scope->second;
    }
  }
  return authorization;
}

}  // namespace tarnwick::framework
