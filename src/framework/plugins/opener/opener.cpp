#include "framework/plugins/opener/opener.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "core/text.h"
#include "framework/plugins/opener/url_scope.h"
#include "system/http_address.h"

namespace tarnwick::framework {
namespace {

// A local path as a file: address, every byte outside the unreserved set and "/" percent-encoded.
std::string file_address(const std::filesystem::path& path) {
  return "file://" + core::text::percent_encode(path.string(), "/-._~");
}

}  // namespace

bool opens_in_default_application(const std::string& url) {
  return system::http_scheme_of(url) || core::text::starts_with_ignoring_case(url, "mailto:") ||
         core::text::starts_with_ignoring_case(url, "tel:");
}

OpenerPlugin::OpenerPlugin(std::shared_ptr<system::UrlOpener> opener) : m_opener(std::move(opener)) {}

bool OpenerPlugin::handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) {
  (void)app;
  if (call.command == "open_url") {
    open_url(call, reply);
    return true;
  }
  if (call.command == "reveal_item_in_dir") {
    reveal_item_in_dir(call, reply);
    return true;
  }
  return false;
}

void OpenerPlugin::open_url(const PluginCall& call, const InvokeReply& reply) {
  auto url = call.args.find("url");
  if (url == call.args.end() || !url->is_string()) {
    reply.reject(invalid_argument_text("open_url", "url", "a string"));
    return;
  }
  std::optional<std::string> program;
  auto with = call.args.find("with");
  if (with != call.args.end() && !with->is_null()) {
    if (!with->is_string()) {
      reply.reject(invalid_argument_text("open_url", "with", "a string"));
      return;
    }
    program = with->get<std::string>();
  }
  std::vector<GrantScope> scopes = call.command_scopes;
  if (call.global_scope) scopes.push_back(*call.global_scope);
  const std::string address = url->get<std::string>();
  if (auto allowed = check_open_url_scope(scopes, address, program); !allowed) {
    reply.reject(allowed.error().message);
    return;
  }
  if (program) {
    // The desktop's opener knows only the default application.
    reply.reject("Opening with a named program is not supported: " + *program);
    return;
  }
  if (auto opened = m_opener->open(address); !opened) {
    reply.reject(opened.error().message);
    return;
  }
  reply.resolve(nullptr);
}

void OpenerPlugin::reveal_item_in_dir(const PluginCall& call, const InvokeReply& reply) {
  auto path = call.args.find("path");
  if (path == call.args.end() || !path->is_string()) {
    reply.reject(invalid_argument_text("reveal_item_in_dir", "path", "a string"));
    return;
  }
  const std::filesystem::path item(path->get<std::string>());
  std::error_code error;
  if (!item.is_absolute() || !std::filesystem::exists(item, error)) {
    reply.reject("No such file or folder: " + item.string());
    return;
  }
  if (auto opened = m_opener->open(file_address(item.parent_path())); !opened) {
    reply.reject(opened.error().message);
    return;
  }
  reply.resolve(nullptr);
}

bool OpenerPlugin::on_new_window_request(AppHandle& app, const std::string& url) {
  (void)app;
  if (!opens_in_default_application(url)) return false;
  if (auto opened = m_opener->open(url); !opened) {
    core::log::write("opener: " + opened.error().message);
  }
  return true;
}

}  // namespace tarnwick::framework
