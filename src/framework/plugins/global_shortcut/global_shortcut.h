#pragma once
// The global-shortcut plugin: at build time it registers the given shortcuts with the desktop through
// its backend, and hands every press and release to the program's handler on the main thread. A
// shortcut the desktop refuses (another application holds it) is reported on standard error and the
// program still starts. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "framework/app_handle.h"
#include "framework/plugin.h"
#include "framework/plugins/global_shortcut/global_shortcut_backend.h"
#include "framework/plugins/global_shortcut/shortcut.h"

namespace tarnwick::framework {

using GlobalShortcutHandler = std::function<void(AppHandle& app, const Shortcut& shortcut, ShortcutState state)>;
// Makes the backend on the main thread, given where its events go.
using GlobalShortcutBackendFactory =
    std::function<core::Result<std::unique_ptr<GlobalShortcutBackend>>(ShortcutEventHandler on_event)>;

class GlobalShortcutPlugin final : public Plugin, public std::enable_shared_from_this<GlobalShortcutPlugin> {
 public:
  GlobalShortcutPlugin(GlobalShortcutBackendFactory backend_factory, std::vector<Shortcut> shortcuts,
                       GlobalShortcutHandler handler);

  std::string name() const override { return "global-shortcut"; }
  core::Result<void> setup(AppHandle& app) override;
  bool handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) override;

  bool is_registered(const Shortcut& shortcut) const;
  // Gives every combination back to the desktop, so that a restarted process can take them. Main thread.
  void release_all();
  // Registers again what `release_all` gave back, after a restart that did not happen. Main thread.
  void take_back_released();

 private:
  GlobalShortcutBackendFactory m_backend_factory;
  std::vector<Shortcut> m_shortcuts;
  GlobalShortcutHandler m_handler;
  std::unique_ptr<GlobalShortcutBackend> m_backend;  // main thread
  std::vector<Shortcut> m_released;                  // main thread
};

}  // namespace tarnwick::framework
