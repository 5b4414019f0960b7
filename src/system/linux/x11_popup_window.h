#pragma once
// What the server says about the top-level window that shows at a point: whether it is one the window
// manager does not manage (override-redirect: an open menu, a tooltip, an overlay), and where it lies.
// Called on the thread that owns the connection.

#include <cstdint>
#include <optional>

#include "system/accessibility.h"

struct _XDisplay;

namespace tarnwick::system::linux_impl {

// Whether the front-most top-level window at a root pixel is such a window. Two round trips. True when
// it cannot be told, so that a caller looking for menus looks.
bool popup_window_at(_XDisplay* display, int x, int y);

// The window `window` (a native id) with its area; none when it is gone or the connection is null.
std::optional<ShownWindow> shown_window(_XDisplay* display, std::uint64_t window);

}  // namespace tarnwick::system::linux_impl
