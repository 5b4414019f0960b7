#include "framework/plugins/deep_link/deep_link.h"

#include <cstdio>
#include <utility>

#include "core/log.h"

namespace tarnwick::framework {
namespace {

// The "schemes" of the "deep-link" settings; anything malformed counts as none.
std::vector<std::string> configured_schemes(const core::json::Value& plugins) {
  std::vector<std::string> schemes;
  auto settings = plugins.find("deep-link");
  if (settings == plugins.end() || !settings->is_object()) return schemes;
  auto desktop = settings->find("desktop");
  if (desktop == settings->end() || !desktop->is_object()) return schemes;
  auto list = desktop->find("schemes");
  if (list == desktop->end() || !list->is_array()) return schemes;
  for (const auto& scheme : *list) {
    if (scheme.is_string() && !scheme.get<std::string>().empty()) schemes.push_back(scheme.get<std::string>());
  }
  return schemes;
}

core::json::Value links_json(const std::vector<std::string>& links) {
  core::json::Value array = core::json::Value::array();
  for (const std::string& link : links) array.push_back(link);
  return array;
}

}  // namespace

DeepLinkPlugin::DeepLinkPlugin(DeepLinkOptions options) : m_options(std::move(options)) {}

core::Result<void> DeepLinkPlugin::setup(AppHandle& app) {
  m_schemes = configured_schemes(app.config().plugins);
  if (m_schemes.empty()) return core::ok();

  if (m_options.desktop && !m_options.executable.empty()) {
    const SchemeHandler handler{app.config().identifier + ".desktop", app.config().product_name, m_options.executable,
                                m_schemes};
    auto registered = register_scheme_handler(handler, *m_options.desktop);
    // Links then only reach the program through its own launches; everything else works.
    if (!registered) core::log::write("deep links: " + registered.error().message);
  }

  receive_launch(app, m_options.own_launch.arguments);
  return core::ok();
}

bool DeepLinkPlugin::is_deep_link(const std::string& argument) const {
  return !extract_deep_links({std::string(), argument}, m_schemes).empty();
}

void DeepLinkPlugin::receive_launch(AppHandle& app, const std::vector<std::string>& arguments) {
  auto links = extract_deep_links(arguments, m_schemes);
  if (!links.empty()) deliver(app, std::move(links));
}

void DeepLinkPlugin::deliver(AppHandle& app, std::vector<std::string> links) {
  {
    std::lock_guard guard(m_mutex);
    m_current = links;
    if (!m_listening) {
      m_pending.insert(m_pending.end(), links.begin(), links.end());
      return;
    }
  }
  static_cast<void>(app.emit(deep_link_event, links_json(links)));  // a failed emission reaches nobody anyway
}

EventId DeepLinkPlugin::on_open_url(AppHandle& app, EventCallback handler) {
  const EventId id = app.listen(deep_link_event, std::move(handler));
  std::vector<std::string> pending;
  {
    std::lock_guard guard(m_mutex);
    m_listening = true;
    pending.swap(m_pending);
  }
  if (!pending.empty()) static_cast<void>(app.emit(deep_link_event, links_json(pending)));
  return id;
}

bool DeepLinkPlugin::handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) {
  (void)app;
  if (call.command != "get_current") return false;
  std::optional<std::vector<std::string>> current;
  {
    std::lock_guard guard(m_mutex);
    current = m_current;
  }
  reply.resolve(current ? links_json(*current) : core::json::Value(nullptr));
  return true;
}

}  // namespace tarnwick::framework
