#pragma once
// Turns the identity service's lifetime text ("3600") into the instant at which the ID token expires,
// on the boot-time clock (which counts time asleep, so a token never looks fresh after a wake-up).
// Pure; never fails: a text that is not a plain unsigned decimal counts as one hour, and a lifetime
// too long to represent saturates at the clock's end.

#include <string_view>

#include "core/clock.h"

namespace tarnwick::auth {

core::BootInstant token_expiry(std::string_view lifetime_seconds, core::BootInstant now);

}  // namespace tarnwick::auth
