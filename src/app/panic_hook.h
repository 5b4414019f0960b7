#pragma once
// The process-wide panic hook: every panic, on any thread, is written to standard error as
// "PANIC on thread {name}: {info}\n{backtrace}\n" and nothing else. Keeps no state and takes no lock of
// the program's; reports never interleave.

#include "core/panic.h"

namespace tarnwick::app {

void panic_hook(const core::PanicInfo& info);
// Replaces whatever hook was installed before; the old one is never called.
void install_panic_hook();

}  // namespace tarnwick::app
