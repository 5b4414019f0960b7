#include "app/panic_hook.h"

namespace tarnwick::app {

void panic_hook(const core::PanicInfo& info) { core::write_panic_report(info); }

void install_panic_hook() { core::set_panic_hook(panic_hook); }

}  // namespace tarnwick::app
