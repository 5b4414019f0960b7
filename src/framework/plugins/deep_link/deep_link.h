#pragma once
// The deep-link plugin. It registers the configured URL schemes ("deep-link" settings:
// {"desktop": {"schemes": [...]}}) with the desktop, takes links of those schemes from the program's
// own launch and from every later launch (`receive_launch`, which src/app connects to the
// single-instance plugin), and emits them as "deep-link://new-url" with the JSON array
// of the links. Links that arrive before the program listens (`on_open_url`) are kept and delivered
// once it does. Main thread; a failed desktop registration is reported and the program goes on.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_handle.h"
#include "framework/plugin.h"
#include "framework/plugins/deep_link/deep_link_registration.h"
#include "system/processes.h"

namespace tarnwick::framework {

inline constexpr const char* deep_link_event = "deep-link://new-url";

struct DeepLinkOptions {
  system::ProcessLaunch own_launch;
  // Where to register the schemes; none leaves the desktop alone (tests, the fake backend).
  std::optional<DesktopFolders> desktop;
  std::string executable;  // what the desktop starts for a link
};

class DeepLinkPlugin final : public Plugin {
 public:
  explicit DeepLinkPlugin(DeepLinkOptions options);

  std::string name() const override { return "deep-link"; }
  core::Result<void> setup(AppHandle& app) override;
  bool handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) override;

  // The program's listener of opened links; delivers the links kept so far at once. Main thread.
  EventId on_open_url(AppHandle& app, EventCallback handler);
  // Links of the configured schemes among `arguments` (the executable first), handed on.
  void receive_launch(AppHandle& app, const std::vector<std::string>& arguments);

  const std::vector<std::string>& schemes() const { return m_schemes; }
  // Whether a launch argument is a link of the configured schemes. Main thread, after setup.
  bool is_deep_link(const std::string& argument) const;

 private:
  void deliver(AppHandle& app, std::vector<std::string> links);

  DeepLinkOptions m_options;
  std::vector<std::string> m_schemes;  // set once in setup
  std::mutex m_mutex;
  bool m_listening = false;                           // Guarded by m_mutex.
  std::vector<std::string> m_pending;                 // Guarded by m_mutex.
  std::optional<std::vector<std::string>> m_current;  // the latest links; Guarded by m_mutex.
};

}  // namespace tarnwick::framework
