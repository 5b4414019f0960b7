#include "framework/plugins/global_shortcut/linux/xgrabkey_shortcut_backend.h"

#include <glib-unix.h>
#include <glib.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/c_handle.h"
#include "core/panic.h"
#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"

// X11 last: it defines None, Status, Bool and friends as macros.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tarnwick::framework::linux_impl {
namespace {

using system::linux_impl::DisplayPtr;
using system::linux_impl::XErrorTrap;

using ModifierMapPtr = core::CHandle<XModifierKeymap, XFreeModifiermap>;

}  // namespace

std::uint64_t keysym_for_key(const std::string& key) {
  static constexpr std::array<std::pair<std::string_view, const char*>, 17> named{{
      {"Space", "space"},
      {"Enter", "Return"},
      {"Tab", "Tab"},
      {"Escape", "Escape"},
      {"Backspace", "BackSpace"},
      {"Delete", "Delete"},
      {"Insert", "Insert"},
      {"Home", "Home"},
      {"End", "End"},
      {"PageUp", "Prior"},
      {"PageDown", "Next"},
      {"Up", "Up"},
      {"Down", "Down"},
      {"Left", "Left"},
      {"Right", "Right"},
      {"PrintScreen", "Print"},
      {"Pause", "Pause"},
  }};
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
    return XStringToKeysym(std::string(1, static_cast<char>(key[0] - 'A' + 'a')).c_str());
  }
  for (const auto& [name, keysym_name] : named) {
    if (key == name) return XStringToKeysym(keysym_name);
  }
  return XStringToKeysym(key.c_str());  // digits and F1..F24 are their own keysym names
}

namespace {

// The modifier bit (Mod1Mask...) that carries `keysym` in the server's modifier map, or `fallback`.
unsigned int modifier_mask_of(Display* display, KeySym keysym, unsigned int fallback) {
  const KeyCode keycode = XKeysymToKeycode(display, keysym);
  if (keycode == 0) return fallback;
  ModifierMapPtr map(XGetModifierMapping(display));
  if (!map) return fallback;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (map->modifiermap[modifier * map->max_keypermod + i] == keycode) return 1u << modifier;
    }
  }
  return fallback;
}

}  // namespace

struct XGrabKeyShortcutBackend::State {
  struct Grab {
    Shortcut shortcut;
    KeyCode keycode = 0;
    unsigned int modifiers = 0;
    bool pressed = false;
  };

  DisplayPtr display;
  Window root = 0;
  ShortcutEventHandler on_event;
  guint watch = 0;
  unsigned int alt_mask = Mod1Mask;
  unsigned int super_mask = Mod4Mask;
  unsigned int num_lock_mask = Mod2Mask;
  std::vector<Grab> grabs;

  ~State() {
    if (watch != 0) g_source_remove(watch);
    for (const Grab& grab : grabs) ungrab(grab);
    if (display) XFlush(display.get());
  }

  std::array<unsigned int, 4> lock_variants(unsigned int modifiers) const {
    return {modifiers, modifiers | LockMask, modifiers | num_lock_mask, modifiers | LockMask | num_lock_mask};
  }

  unsigned int x_modifiers(Modifiers modifiers) const {
    unsigned int mask = 0;
    if (modifiers.has(Modifier::Shift)) mask |= ShiftMask;
    if (modifiers.has(Modifier::Control)) mask |= ControlMask;
    if (modifiers.has(Modifier::Alt)) mask |= alt_mask;
    if (modifiers.has(Modifier::Super)) mask |= super_mask;
    return mask;
  }

  void ungrab(const Grab& grab) const {
    for (unsigned int variant : lock_variants(grab.modifiers)) {
      XUngrabKey(display.get(), grab.keycode, variant, root);
    }
  }

  // Reads every event Xlib has, from the socket or already queued by an earlier round trip.
  void drain_events() {
    while (XPending(display.get()) > 0) {
      XEvent event;
      XNextEvent(display.get(), &event);
      if (event.type == KeyPress || event.type == KeyRelease) dispatch(event.xkey);
    }
  }

  void dispatch(const XKeyEvent& key) {
    const unsigned int relevant = ShiftMask | ControlMask | alt_mask | super_mask;
    const unsigned int state = key.state & relevant & ~(LockMask | num_lock_mask);
    for (Grab& grab : grabs) {
      if (grab.keycode != key.keycode) continue;
      if (key.type == KeyPress) {
        // A held key repeats its press; the handler hears one press per press of the key.
        if (grab.modifiers != state || grab.pressed) continue;
        grab.pressed = true;
        deliver(grab.shortcut, ShortcutState::Pressed);
        return;
      }
      // The modifiers may already be up when the key is released, so a release matches by key.
      if (grab.pressed) {
        grab.pressed = false;
        deliver(grab.shortcut, ShortcutState::Released);
        return;
      }
    }
  }

  void deliver(const Shortcut& shortcut, ShortcutState state) {
    // Copy: the handler may unregister shortcuts, which changes `grabs`.
    const Shortcut fired = shortcut;
    if (on_event) on_event(fired, state);
  }

  const Grab* find(const Shortcut& shortcut) const {
    for (const Grab& grab : grabs) {
      if (grab.shortcut == shortcut) return &grab;
    }
    return nullptr;
  }
};

namespace {

gboolean on_connection_readable(gint /*fd*/, GIOCondition /*condition*/, gpointer data) {
  try {
    static_cast<XGrabKeyShortcutBackend::State*>(data)->drain_events();
  } catch (...) {
    core::report_panic(core::panic_info_from_current_exception());
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

XGrabKeyShortcutBackend::XGrabKeyShortcutBackend(std::unique_ptr<State> state) : m_state(std::move(state)) {}

XGrabKeyShortcutBackend::~XGrabKeyShortcutBackend() = default;

core::Result<std::unique_ptr<XGrabKeyShortcutBackend>> XGrabKeyShortcutBackend::create(ShortcutEventHandler on_event) {
  DisplayPtr display = system::linux_impl::open_display();
  if (!display) return core::Error("global shortcuts: cannot open the X display", core::ErrorCode::Unavailable);

  auto state = std::make_unique<State>();
  state->root = DefaultRootWindow(display.get());
  state->alt_mask = modifier_mask_of(display.get(), XK_Alt_L, Mod1Mask);
  state->super_mask = modifier_mask_of(display.get(), XK_Super_L, Mod4Mask);
  state->num_lock_mask = modifier_mask_of(display.get(), XK_Num_Lock, Mod2Mask);
  // Without this a held key arrives as release/press pairs, which would look like repeated shortcuts.
  XkbSetDetectableAutoRepeat(display.get(), True, nullptr);
  state->on_event = std::move(on_event);
  const int fd = ConnectionNumber(display.get());
  state->display = std::move(display);
  state->watch = g_unix_fd_add(fd, G_IO_IN, on_connection_readable, state.get());
  return std::unique_ptr<XGrabKeyShortcutBackend>(new XGrabKeyShortcutBackend(std::move(state)));
}

core::Result<void> XGrabKeyShortcutBackend::register_shortcut(const Shortcut& shortcut) {
  const std::string name = to_string(shortcut);
  if (m_state->find(shortcut) != nullptr) return core::Error("shortcut " + name + " is already registered");
  Display* display = m_state->display.get();
  const KeySym keysym = keysym_for_key(shortcut.key);
  const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  if (keycode == 0) return core::Error("shortcut " + name + ": the keyboard has no such key");

  State::Grab grab{shortcut, keycode, m_state->x_modifiers(shortcut.modifiers), false};
  XErrorTrap trap(display);
  for (unsigned int variant : m_state->lock_variants(grab.modifiers)) {
    XGrabKey(display, keycode, variant, m_state->root, False, GrabModeAsync, GrabModeAsync);
  }
  if (auto grabbed = trap.check("XGrabKey"); !grabbed) {
    // Some variants may have been granted before the one that failed: give them back. An error of
    // this ungrab only means that variant was never ours.
    m_state->ungrab(grab);
    static_cast<void>(trap.check("XUngrabKey"));
    m_state->drain_events();
    if (grabbed.error().message.find("BadAccess") != std::string::npos) {
      return core::Error("shortcut " + name + " is already taken by another application", core::ErrorCode::Unavailable);
    }
    return core::Error("shortcut " + name + ": " + grabbed.error().message);
  }
  m_state->grabs.push_back(std::move(grab));
  // XSync may have queued events that the socket watch will not see again.
  m_state->drain_events();
  return core::ok();
}

core::Result<void> XGrabKeyShortcutBackend::unregister_shortcut(const Shortcut& shortcut) {
  for (auto it = m_state->grabs.begin(); it != m_state->grabs.end(); ++it) {
    if (it->shortcut == shortcut) {
      m_state->ungrab(*it);
      // Synchronously: another client (a restarted instance) may grab the combination right after.
      XSync(m_state->display.get(), False);
      m_state->grabs.erase(it);
      m_state->drain_events();
      return core::ok();
    }
  }
  return core::Error("shortcut " + to_string(shortcut) + " is not registered", core::ErrorCode::NotFound);
}

bool XGrabKeyShortcutBackend::is_registered(const Shortcut& shortcut) const {
  return m_state->find(shortcut) != nullptr;
}

}  // namespace tarnwick::framework::linux_impl
