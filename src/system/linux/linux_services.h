#pragma once
// The real operating-system services of a Linux X11 desktop, bundled. Built once by the program's
// entry on the main thread. Building never fails: a service that is unavailable (no keyring, no
// display) answers its own errors when it is used.

#include "system/services.h"

namespace tarnwick::system::linux_impl {

Services make_linux_services();

}  // namespace tarnwick::system::linux_impl
