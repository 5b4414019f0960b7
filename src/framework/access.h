#pragma once
// The access check every page call passes before it runs. The framework tells the authority who calls
// (window, webview, origin) and what; the authority answers whether the call may run, as the program's
// own command or as a framework command with its scopes, or the refusal text the page gets.
// Implementations are read-only after start-up and thread-safe.

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace tarnwick::framework {

// The origin of the framework's embedded pages.
inline constexpr const char* local_origin = "app://localhost";

struct PageOrigin {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::string url;  // the page's address

  static PageOrigin local(std::string address = {}) { return {Kind::Local, std::move(address)}; }
  static PageOrigin remote(std::string address) { return {Kind::Remote, std::move(address)}; }
  bool is_local() const { return kind == Kind::Local; }
};

// Local when `page_url` has the scheme and host of the embedded assets' origin.
PageOrigin classify_page_origin(const std::string& page_url);

struct InvokeSource {
  std::string window_label;
  std::string webview_label;
  PageOrigin origin;
};

// Scope entries a command consults (the URL opener's allowed patterns, for example).
struct GrantScope {
  std::vector<core::json::Value> allow;
  std::vector<core::json::Value> deny;
  bool operator==(const GrantScope&) const = default;
};

struct Authorization {
  enum class Kind { ProgramCommand, FrameworkCommand };
  Kind kind = Kind::ProgramCommand;
  std::vector<GrantScope> command_scopes;  // named by the call's grants
  std::optional<GrantScope> global_scope;  // of the command's module
};

class AccessAuthority {
 public:
  virtual ~AccessAuthority() = default;
  // The call's authorization, or the refusal text ("Command {} not allowed by ACL").
  virtual core::Result<Authorization> authorize(const std::string& invoked_name, const InvokeSource& source) const = 0;
};

// The refusal texts of the check and of the dispatch behind it.
std::string not_allowed_by_acl(const std::string& invoked_name);
std::string plugin_not_found(const std::string& module_name);
std::string command_not_found(const std::string& command_name);

}  // namespace tarnwick::framework
