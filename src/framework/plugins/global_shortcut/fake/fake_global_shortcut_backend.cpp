#include "framework/plugins/global_shortcut/fake/fake_global_shortcut_backend.h"

#include <algorithm>
#include <utility>

namespace tarnwick::framework::fake {

FakeGlobalShortcutBackend::FakeGlobalShortcutBackend(ShortcutEventHandler on_event, std::set<std::string> taken)
    : m_on_event(std::move(on_event)), m_taken(std::move(taken)) {}

core::Result<void> FakeGlobalShortcutBackend::register_shortcut(const Shortcut& shortcut) {
  const std::string name = to_string(shortcut);
  if (m_taken.count(name) != 0) {
    return core::Error("shortcut " + name + " is already taken by another application", core::ErrorCode::Unavailable);
  }
  if (is_registered(shortcut)) return core::Error("shortcut " + name + " is already registered");
  m_registered.push_back(shortcut);
  return core::ok();
}

core::Result<void> FakeGlobalShortcutBackend::unregister_shortcut(const Shortcut& shortcut) {
  auto found = std::find(m_registered.begin(), m_registered.end(), shortcut);
  if (found == m_registered.end()) {
    return core::Error("shortcut " + to_string(shortcut) + " is not registered", core::ErrorCode::NotFound);
  }
  m_registered.erase(found);
  return core::ok();
}

bool FakeGlobalShortcutBackend::is_registered(const Shortcut& shortcut) const {
  return std::find(m_registered.begin(), m_registered.end(), shortcut) != m_registered.end();
}

bool FakeGlobalShortcutBackend::press(const std::string& shortcut) { return fire(shortcut, ShortcutState::Pressed); }
bool FakeGlobalShortcutBackend::release(const std::string& shortcut) { return fire(shortcut, ShortcutState::Released); }

bool FakeGlobalShortcutBackend::fire(const std::string& shortcut, ShortcutState state) {
  for (const Shortcut& registered : m_registered) {
    if (to_string(registered) == shortcut) {
      const Shortcut fired = registered;
      if (m_on_event) m_on_event(fired, state);
      return true;
    }
  }
  return false;
}

}  // namespace tarnwick::framework::fake
