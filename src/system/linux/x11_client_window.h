#pragma once
// Finds the on-screen client window of one process under a root pixel, front-most first, for
// toolkits whose accessibility tree only knows window-relative positions. Called on the thread that
// owns the connection; a window that vanishes meanwhile is passed over.

#include <cstdint>
#include <optional>

#include "system/geometry.h"

struct _XDisplay;

namespace tarnwick::system::linux_impl {

// The client window's area in root pixels.
std::optional<PixelRect> client_window_of(_XDisplay* display, std::int32_t pid, int x, int y);

}  // namespace tarnwick::system::linux_impl
