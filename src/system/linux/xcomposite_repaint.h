#pragma once
// Paints over our own windows in a screen grab: the parts of the grab that the windows `left_out`
// names cover, and, where a compositing manager runs, the places it says one of ours has just left
// (which the manager may not have drawn again yet), are composed again from the root's background and
// every other window, bottom to top, out of the contents the server keeps off screen (Composite
// redirection, which must be on), then pasted into the grab. Only those parts are composed, as a whole
// screen costs several milliseconds; a place that holds the whole grab is composed alone, instead of it.
// Runs on the thread that owns `display`; X errors are values.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/result.h"
#include "system/geometry.h"
#include "system/linux/x11_root_background.h"
#include "system/screen_capture.h"

struct _XDisplay;

namespace tarnwick::system::linux_impl {

class XShmReader;

// Whether the server can compose windows this way (Composite 0.2 and Render).
bool can_compose_windows(_XDisplay* display);

// What the desktop shows where no window covers it, read now. Read before our overlays appear, it
// stands in where they and the places they have just left cover every root pixel.
RootBackground read_desktop_background(_XDisplay* display);

// Where the windows `left_out` names show (root pixels), with the places it says one of ours has just
// left, and our windows' ids with their top-levels, which the composition leaves out. Read as soon as
// the grab's pixels have come: a border that follows its window must be painted over where the grab
// saw it.
struct OverlaidPlaces {
  std::vector<PixelRect> places;
  std::vector<std::uint32_t> ours;
};
OverlaidPlaces read_overlaid_places(_XDisplay* display, const LeftOut& left_out);

// Whether a compositing manager draws the screen: it owns the screen's _NET_WM_CM_S<n> selection.
bool compositing_manager_runs(_XDisplay* display);

// `image` holds the root pixels of `grabbed`, `overlaid` what was read right after it; `desktop` is the
// desktop as read before our overlays came. The composed parts are read back through `reader`, which
// belongs to `display`.
core::Result<void> repaint_beneath(_XDisplay* display, XShmReader& reader, PixelRect grabbed,
                                   const OverlaidPlaces& overlaid, const std::optional<RootBackground>& desktop,
                                   RgbaImage& image);

// Whether one of the places holds all of `grabbed` (the countdown has just left the whole display):
// then every pixel of the grab is painted over, and `compose_all_beneath` answers what the repaint
// would, without the grab's own pixels.
bool paints_over_all(const OverlaidPlaces& overlaid, PixelRect grabbed);
core::Result<RgbaImage> compose_all_beneath(_XDisplay* display, XShmReader& reader, PixelRect grabbed,
                                            const OverlaidPlaces& overlaid,
                                            const std::optional<RootBackground>& desktop);

// Composes an area as large as `area` once, from a plain background alone, and drops it: the segment of
// `reader` grows to that size, and the memory the conversion writes and the server's canvas of that size
// have been used once, so that the first repaint of such an area costs what later ones do. Needs no
// window contents kept.
core::Result<void> prepare_composing(_XDisplay* display, XShmReader& reader, PixelRect area);

}  // namespace tarnwick::system::linux_impl
