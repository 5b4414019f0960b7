#pragma once
// Whether the front-most top-level window at a root pixel is one the window manager does not manage
// (override-redirect: an open menu, a tooltip, an overlay). Two round trips; called on the thread
// that owns the connection. True when it cannot be told, so that a caller looking for menus looks.

struct _XDisplay;

namespace tarnwick::system::linux_impl {

bool popup_window_at(_XDisplay* display, int x, int y);

}  // namespace tarnwick::system::linux_impl
