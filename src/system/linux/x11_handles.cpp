#include "system/linux/x11_handles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::system::linux_impl {

void DisplayCloser::operator()(_XDisplay* display) const {
  if (display) XCloseDisplay(display);
}

DisplayPtr open_display() { return DisplayPtr(XOpenDisplay(nullptr)); }

void ImageDestroyer::operator()(_XImage* image) const {
  if (image) XDestroyImage(image);
}

void XFreeDeleter::operator()(void* data) const {
  if (data) XFree(data);
}

}  // namespace tarnwick::system::linux_impl
