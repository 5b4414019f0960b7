#pragma once
// Owning wrappers for the Xlib handles the X backends hold, so no raw owning pointer survives a return.
// Xlib types are only forward-declared here: X11 headers stay inside the backend's .cpp files.
// Each wrapper belongs to the thread that uses its connection.

#include <memory>

struct _XDisplay;
struct _XImage;

namespace tarnwick::system::linux_impl {

struct DisplayCloser {
  void operator()(_XDisplay* display) const;
};
using DisplayPtr = std::unique_ptr<_XDisplay, DisplayCloser>;

// Opens the display named by $DISPLAY; null when it cannot be reached.
DisplayPtr open_display();

// XDestroyImage is a macro, so the deleter is a function object defined where Xlib is included.
struct ImageDestroyer {
  void operator()(_XImage* image) const;
};
using ImagePtr = std::unique_ptr<_XImage, ImageDestroyer>;

// Memory that Xlib allocated for an answer (XFree).
struct XFreeDeleter {
  void operator()(void* data) const;
};
template <typename T>
using XFreePtr = std::unique_ptr<T, XFreeDeleter>;

}  // namespace tarnwick::system::linux_impl
