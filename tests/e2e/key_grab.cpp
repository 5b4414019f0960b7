#include "tests/e2e/key_grab.h"

#include <array>

#include "system/linux/x11_error_trap.h"

#include <X11/Xlib.h>

namespace tarnwick::test {
namespace {

// The Lock and NumLock (Mod2) states must not stop the combination from being ours.
constexpr std::array<unsigned int, 4> lock_variants = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

}  // namespace

core::Result<std::unique_ptr<KeyGrab>> KeyGrab::grab(const std::string& key, unsigned int modifiers) {
  std::unique_ptr<KeyGrab> grab(new KeyGrab());
  grab->m_display = system::linux_impl::open_display();
  if (!grab->m_display) return core::Error("cannot open the display");
  const KeySym symbol = XStringToKeysym(key.c_str());
  grab->m_keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(grab->m_display.get(), symbol);
  if (grab->m_keycode == 0) return core::Error("no key " + key + " on this keyboard");
  const Window root = DefaultRootWindow(grab->m_display.get());
  system::linux_impl::XErrorTrap trap(grab->m_display.get());
  for (unsigned int variant : lock_variants)
    XGrabKey(grab->m_display.get(), grab->m_keycode, modifiers | variant, root, False, GrabModeAsync, GrabModeAsync);
  // A grab of a combination another client holds is refused with BadAccess.
  if (auto grabbed = trap.check("XGrabKey of " + key); !grabbed) return grabbed.error();
  return grab;
}

bool KeyGrab::take_press() {
  bool pressed = false;
  while (XPending(m_display.get()) > 0) {
    XEvent event;
    XNextEvent(m_display.get(), &event);
    if (event.type == KeyPress && event.xkey.keycode == static_cast<unsigned int>(m_keycode)) pressed = true;
  }
  return pressed;
}

}  // namespace tarnwick::test
