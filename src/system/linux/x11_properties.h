#pragma once
// The window properties and tree queries that the X backends share. Called on the thread that owns the
// connection, under an `XErrorTrap`: a window that is gone reads as empty. X ids are plain integers
// here, so X11 headers stay inside the backends' .cpp files.

#include <vector>

struct _XDisplay;

namespace tarnwick::system::linux_impl {

// The items of a format-32 property of `type` (CARDINAL, WINDOW, ATOM), at most `max_items`; empty when
// the window lacks the property, holds another type, or is gone.
std::vector<unsigned long> read_property_items(_XDisplay* display, unsigned long window, unsigned long property,
                                               unsigned long type, long max_items = 1024);

// The children of `window`, bottom to top.
std::vector<unsigned long> child_windows(_XDisplay* display, unsigned long window);

}  // namespace tarnwick::system::linux_impl
