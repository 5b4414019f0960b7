#pragma once
// Connecting libatspi to the accessibility bus, in the accessibility helper process only. libatspi
// looks for the bus in $AT_SPI_BUS_ADDRESS, then the root window's AT_SPI_BUS property, then the bus
// launcher, and takes the first address it finds even when nothing answers there; after a failed
// connection its next call ends the process. So the same address is found and tried here first, and
// libatspi is only initialised once that address answers.

struct _XDisplay;

namespace tarnwick::system::linux_impl {

enum class AtspiBusState {
  Ready,   // libatspi is connected; calls may be made on this thread
  NoBus,   // no accessibility bus answers now; ask again later
  Broken,  // libatspi failed to initialise: no libatspi call may be made in this process again
};

// On the thread that makes every libatspi call: connects when the bus answers. The caller keeps the
// state and calls again only after NoBus. `display` reads the root window's property; null skips that
// source, as libatspi does without a display.
AtspiBusState connect_atspi(_XDisplay* display);

}  // namespace tarnwick::system::linux_impl
