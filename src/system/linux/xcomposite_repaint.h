#pragma once
// Paints over our own windows in a screen grab: the parts of the grab that the windows `left_out`
// names cover, and the places it says one of ours has just left (which a compositing manager may not
// have drawn again yet), are composed again from the root's background and every other window, bottom
// to top, out of the contents the server keeps off screen (Composite redirection, which must be on),
// then pasted into the grab. Only those parts are composed: a whole screen would take far too long.
// Runs on the thread that owns `display`; X errors are values.

#include "core/result.h"
#include "system/geometry.h"
#include "system/screen_capture.h"

struct _XDisplay;

namespace tarnwick::system::linux_impl {

// Whether the server can compose windows this way (Composite 0.2 and Render).
bool can_compose_windows(_XDisplay* display);

// `image` holds the root pixels of `grabbed`.
core::Result<void> repaint_beneath(_XDisplay* display, PixelRect grabbed, const LeftOut& left_out, RgbaImage& image);

}  // namespace tarnwick::system::linux_impl
