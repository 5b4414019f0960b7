#include "system/linux/x11_thread_connections.h"

#include <vector>

namespace tarnwick::system::linux_impl {
namespace {

struct ThreadExitHooks {
  std::vector<std::function<void()>> hooks;
  ~ThreadExitHooks() {
    for (auto& hook : hooks) hook();
  }
};

}  // namespace

void at_thread_exit(std::function<void()> hook) {
  thread_local ThreadExitHooks exit_hooks;
  exit_hooks.hooks.push_back(std::move(hook));
}

core::Result<_XDisplay*> ThreadConnections::for_this_thread() {
  return m_displays.for_this_thread([]() -> core::Result<DisplayPtr> {
    DisplayPtr display = open_display();
    if (!display) return core::Error("cannot open the X display", core::ErrorCode::Unavailable);
    return display;
  });
}

}  // namespace tarnwick::system::linux_impl
