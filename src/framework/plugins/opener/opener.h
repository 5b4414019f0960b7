#pragma once
// The URL-opener plugin: "open_url" opens an address in the desktop's default application when the
// call's scopes allow it ("Not allowed to open url {}" otherwise), "reveal_item_in_dir" opens the
// folder that holds a file, and a page link that would open a new window goes to the default
// application when it is an http, https, mailto or tel address. Main thread; failures answer the call.

#include <memory>
#include <string>

#include "framework/plugin.h"
#include "system/url_opener.h"

namespace tarnwick::framework {

class OpenerPlugin final : public Plugin {
 public:
  explicit OpenerPlugin(std::shared_ptr<system::UrlOpener> opener);

  std::string name() const override { return "opener"; }
  bool handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) override;
  bool on_new_window_request(AppHandle& app, const std::string& url) override;

 private:
  void open_url(const PluginCall& call, const InvokeReply& reply);
  void reveal_item_in_dir(const PluginCall& call, const InvokeReply& reply);

  std::shared_ptr<system::UrlOpener> m_opener;
};

// Whether `url` is one the opener hands to the default application from a new-window link.
bool opens_in_default_application(const std::string& url);

}  // namespace tarnwick::framework
