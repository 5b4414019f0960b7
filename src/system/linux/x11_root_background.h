#pragma once
// What the root window shows where no window covers it, the layer beneath everything when the screen is
// composed without some windows. The root's pixels cannot tell: the server draws redirected windows into
// their parent, so under our overlays the root holds the overlays. A wallpaper set by a desktop tool is
// published on the root, where compositing managers read it too; without one the root is one colour,
// read where no window covers it. Runs on the thread that owns `display`; errors read as no wallpaper.

#include <optional>
#include <vector>

#include "system/geometry.h"

struct _XDisplay;

namespace tarnwick::system::linux_impl {

struct RootBackground {
  unsigned long wallpaper = 0;  // a pixmap of the root's depth, tiled from the root's origin; 0: none
  unsigned long pixel = 0;      // without one, this colour (a pixel value of the root's visual)
};

// `covered`: the root pixels that the windows on screen cover. Where they cover every root pixel, the
// colour is `otherwise` (one read earlier), or black.
RootBackground find_root_background(_XDisplay* display, const std::vector<PixelRect>& covered,
                                    const std::optional<RootBackground>& otherwise = std::nullopt);

}  // namespace tarnwick::system::linux_impl
