#pragma once
// Another client on the test display holding a global key combination (as another program's shortcut
// would), with the Lock and NumLock variants, until the object goes. One test thread.

#include <memory>
#include <string>

#include "core/result.h"
#include "system/linux/x11_handles.h"

namespace tarnwick::test {

class KeyGrab {
 public:
  // `key` is a keysym name ("3"); `modifiers` an X modifier mask (Mod4Mask | Mod1Mask: Super+Alt).
  static core::Result<std::unique_ptr<KeyGrab>> grab(const std::string& key, unsigned int modifiers);
  KeyGrab(const KeyGrab&) = delete;
  KeyGrab& operator=(const KeyGrab&) = delete;

  // Whether the grab has seen a press of its key since the last call: the press came to us, not to
  // whoever else wanted the combination.
  bool take_press();

 private:
  KeyGrab() = default;

  system::linux_impl::DisplayPtr m_display;  // closing it gives the grabs back
  int m_keycode = 0;
};

}  // namespace tarnwick::test
