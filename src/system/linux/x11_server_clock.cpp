#include "system/linux/x11_server_clock.h"

#include <cstdint>

#include "core/clock.h"
#include "system/linux/x11_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tarnwick::system::linux_impl {

X11ServerClock::X11ServerClock(Display* display, unsigned long window, unsigned long property)
    : m_display(display), m_window(window), m_property(property) {}

X11ServerClock::~X11ServerClock() {
  XErrorTrap trap(m_display);
  XDestroyWindow(m_display, m_window);
}

core::Result<std::unique_ptr<X11ServerClock>> X11ServerClock::create(Display* display) {
  XErrorTrap trap(display);
  const Atom property = XInternAtom(display, "_TARNWICK_SERVER_TIME", False);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const ::Window window = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                        CopyFromParent, CWEventMask, &attributes);
  if (auto checked = trap.check("XCreateWindow"); !checked) return checked.error();
  if (!window || !property) return core::Error("cannot make the window that samples the X server's clock");
  return std::unique_ptr<X11ServerClock>(new X11ServerClock(display, window, property));
}

core::Result<void> X11ServerClock::sample(ServerTimeMapping& mapping) {
  XErrorTrap trap(m_display);
  core::Clock& clock = core::system_clock();
  const core::MonotonicInstant sent = clock.now();
  // Appending nothing changes nothing but still notifies, with the server's time of the change.
  const unsigned char nothing = 0;
  XChangeProperty(m_display, m_window, m_property, XA_CARDINAL, 32, PropModeAppend, &nothing, 0);
  // The notification comes before the answer to the synchronisation, which follows the change.
  XSync(m_display, False);
  const core::MonotonicInstant received = clock.now();
  if (auto checked = trap.check("XChangeProperty"); !checked) return checked.error();
  XEvent event;
  bool stamped = false;
  std::uint32_t server_time = 0;
  while (XCheckTypedWindowEvent(m_display, m_window, PropertyNotify, &event)) {
    server_time = static_cast<std::uint32_t>(event.xproperty.time);
    stamped = true;
  }
  if (!stamped) return core::Error("the X server did not report the property change");
  mapping.add_sample(server_time, sent, received);
  return core::ok();
}

}  // namespace tarnwick::system::linux_impl
