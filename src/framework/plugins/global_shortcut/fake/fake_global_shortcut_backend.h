#pragma once
// A scriptable desktop for global shortcuts: `take` marks a combination as held by another application,
// `press` and `release` fire a registered one at the handler, as the main thread would. Main thread.

#include <set>
#include <string>
#include <vector>

#include "framework/plugins/global_shortcut/global_shortcut_backend.h"

namespace tarnwick::framework::fake {

class FakeGlobalShortcutBackend final : public GlobalShortcutBackend {
 public:
  explicit FakeGlobalShortcutBackend(ShortcutEventHandler on_event, std::set<std::string> taken = {});

  core::Result<void> register_shortcut(const Shortcut& shortcut) override;
  core::Result<void> unregister_shortcut(const Shortcut& shortcut) override;
  bool is_registered(const Shortcut& shortcut) const override;

  // Fires `shortcut` (canonical text) when it is registered; false when it is not.
  bool press(const std::string& shortcut);
  bool release(const std::string& shortcut);

 private:
  bool fire(const std::string& shortcut, ShortcutState state);

  ShortcutEventHandler m_on_event;
  std::set<std::string> m_taken;
  std::vector<Shortcut> m_registered;
};

}  // namespace tarnwick::framework::fake
