#pragma once
// The seam to the desktop's system-wide key grabs: register a combination, and its presses and
// releases arrive at the handler given to the backend at creation. Main thread only; a combination
// that another application already holds fails with `ErrorCode::Unavailable`.

#include <functional>

#include "core/result.h"
#include "framework/plugins/global_shortcut/shortcut.h"

namespace tarnwick::framework {

enum class ShortcutState { Pressed, Released };

using ShortcutEventHandler = std::function<void(const Shortcut&, ShortcutState)>;

class GlobalShortcutBackend {
 public:
  virtual ~GlobalShortcutBackend() = default;

  virtual core::Result<void> register_shortcut(const Shortcut& shortcut) = 0;
  virtual core::Result<void> unregister_shortcut(const Shortcut& shortcut) = 0;
  virtual bool is_registered(const Shortcut& shortcut) const = 0;
};

}  // namespace tarnwick::framework
