#include "framework/plugins/opener/url_scope.h"

#include "framework/glob.h"

namespace tarnwick::framework {
namespace {

bool entry_holds(const core::json::Value& entry, const std::string& url, const std::optional<std::string>& program) {
  if (!entry.is_object()) return false;
  auto pattern = entry.find("url");
  if (pattern == entry.end() || !pattern->is_string()) return false;
  if (!GlobPattern(pattern->get<std::string>()).matches(url)) return false;
  auto app = entry.find("app");
  if (app == entry.end() || app->is_null()) return !program.has_value();
  return app->is_string() && program && app->get<std::string>() == *program;
}

}  // namespace

core::Result<void> check_open_url_scope(const std::vector<GrantScope>& scopes, const std::string& url,
                                        const std::optional<std::string>& program) {
  bool denied = false, allowed = false;
  for (const auto& scope : scopes) {
    for (const auto& entry : scope.deny) denied = denied || entry_holds(entry, url, program);
    for (const auto& entry : scope.allow) allowed = allowed || entry_holds(entry, url, program);
  }
  if (!denied && allowed) return core::ok();
  return core::Error("Not allowed to open url " + url + (program ? " with " + *program : std::string()));
}

}  // namespace tarnwick::framework
