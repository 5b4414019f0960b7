#include "config/window_capability.h"

namespace tarnwick::config {

framework::Capability window_capability() {
  return framework::Capability{
      "windows",
      {"main", "selector", "border", "countdown"},
      {},
      {},
      {"core:default", "deep-link:default", "opener:default", "process:default", "updater:default",
       "global-shortcut:allow-is-registered", "core:window:allow-show", "core:window:allow-hide",
       "core:window:allow-close", "core:window:allow-minimize", "core:window:allow-start-dragging"}};
}

}  // namespace tarnwick::config
