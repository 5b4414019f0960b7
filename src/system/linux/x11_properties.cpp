#include "system/linux/x11_properties.h"

#include "system/linux/x11_handles.h"

#include <X11/Xlib.h>

namespace tarnwick::system::linux_impl {

std::vector<unsigned long> read_property_items(_XDisplay* display, unsigned long window, unsigned long property,
                                               unsigned long type, long max_items) {
  Atom actual_type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display, window, property, 0, max_items, False, type, &actual_type, &format, &count,
                         &remaining, &raw) != Success)
    return {};
  XFreePtr<unsigned char> data(raw);
  if (!data || format != 32 || actual_type != type) return {};
  // Format-32 items come as longs, whatever the size of long.
  const auto* items = reinterpret_cast<const unsigned long*>(data.get());
  return std::vector<unsigned long>(items, items + count);
}

std::vector<unsigned long> child_windows(_XDisplay* display, unsigned long window) {
  Window root_return = 0;
  Window parent = 0;
  Window* raw = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root_return, &parent, &raw, &count)) return {};
  XFreePtr<Window> children(raw);
  return children ? std::vector<unsigned long>(children.get(), children.get() + count) : std::vector<unsigned long>{};
}

}  // namespace tarnwick::system::linux_impl
