#pragma once
// Tells when the screen under a window's place has been drawn again after the window left it, through
// the Damage extension: the window's top-level (its frame, where a window manager gave it one) is
// watched until it is unmapped, and the drawing reported on the root (which holds every window) from
// then on is gathered until it covers the place. The watch keeps a connection of its own and lives on
// the thread that made it.

#include <cstdint>
#include <memory>

#include "core/result.h"
#include "system/screen_capture.h"

namespace tarnwick::system::linux_impl {

// Unavailable when the display cannot be opened or has no Damage extension.
core::Result<std::unique_ptr<UncoverWatch>> make_xdamage_uncover_watch(std::uint64_t window);

}  // namespace tarnwick::system::linux_impl
