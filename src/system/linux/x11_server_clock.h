#pragma once
// Samples the X server's clock against our monotonic one: a property change on a window of our own
// comes back as a notification stamped with the server's time, and our clock is read on both sides of
// the round trip. The window lives as long as the sampler; both belong to the thread that owns the
// connection, which must outlive them. X errors are values.

#include <memory>

#include "core/result.h"
#include "system/server_time_mapping.h"

struct _XDisplay;

namespace tarnwick::system::linux_impl {

class X11ServerClock {
 public:
  X11ServerClock(const X11ServerClock&) = delete;
  X11ServerClock& operator=(const X11ServerClock&) = delete;
  ~X11ServerClock();

  // Makes the (never shown) window whose property changes carry the stamps.
  static core::Result<std::unique_ptr<X11ServerClock>> create(_XDisplay* display);

  // One round trip, added to `mapping`.
  core::Result<void> sample(ServerTimeMapping& mapping);

 private:
  X11ServerClock(_XDisplay* display, unsigned long window, unsigned long property);

  _XDisplay* m_display;
  unsigned long m_window;
  unsigned long m_property;
};

}  // namespace tarnwick::system::linux_impl
