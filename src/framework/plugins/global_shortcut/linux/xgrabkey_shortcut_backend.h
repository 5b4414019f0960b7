#pragma once
// System-wide shortcuts through XGrabKey on the root window of a connection of its own. Each grab is
// made with and without Lock and NumLock, so the shortcut fires whatever their state; a GLib watch on
// the connection delivers presses and releases on the main thread. Main thread only; a combination that
// another X client holds is reported as `Unavailable` (BadAccess, caught with XSync).

#include <cstdint>
#include <memory>
#include <string>

#include "core/result.h"
#include "framework/plugins/global_shortcut/global_shortcut_backend.h"

namespace tarnwick::framework::linux_impl {

class XGrabKeyShortcutBackend final : public GlobalShortcutBackend {
 public:
  XGrabKeyShortcutBackend(const XGrabKeyShortcutBackend&) = delete;
  XGrabKeyShortcutBackend& operator=(const XGrabKeyShortcutBackend&) = delete;
  ~XGrabKeyShortcutBackend() override;

  // Opens its own connection to the X display named by DISPLAY. Fails when there is none.
  static core::Result<std::unique_ptr<XGrabKeyShortcutBackend>> create(ShortcutEventHandler on_event);

  core::Result<void> register_shortcut(const Shortcut& shortcut) override;
  core::Result<void> unregister_shortcut(const Shortcut& shortcut) override;
  bool is_registered(const Shortcut& shortcut) const override;

  struct State;  // opaque outside the .cpp; holds the X connection

 private:
  explicit XGrabKeyShortcutBackend(std::unique_ptr<State> state);
  std::unique_ptr<State> m_state;
};

// The X keysym of a canonical key name ("A", "F12", "PageUp"), or 0 (NoSymbol) for none.
std::uint64_t keysym_for_key(const std::string& key);

}  // namespace tarnwick::framework::linux_impl
