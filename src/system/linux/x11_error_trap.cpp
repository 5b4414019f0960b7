#include "system/linux/x11_error_trap.h"

#include <mutex>
#include <string>

#include "core/log.h"

#include <X11/Xlib.h>

namespace tarnwick::system::linux_impl {
namespace {

using Handler = int (*)(Display*, XErrorEvent*);

// Xlib has exactly one error handler per process; this is the one that was there before ours, to which
// errors outside our traps are passed on. Guarded by chained_mutex.
std::mutex chained_mutex;
Handler chained_handler = nullptr;

// The innermost trap of the calling thread.
thread_local XErrorTrap* innermost_trap = nullptr;

int on_x_error(Display* display, XErrorEvent* event);

void ensure_installed() {
  std::lock_guard guard(chained_mutex);
  // Someone (GTK) may have replaced our handler since; put ours back and chain to theirs.
  Handler previous = XSetErrorHandler(on_x_error);
  if (previous != on_x_error) chained_handler = previous;
}

}  // namespace

int handle_x_error(_XDisplay* display, void* raw_event) {
  auto* event = static_cast<XErrorEvent*>(raw_event);
  for (XErrorTrap* trap = innermost_trap; trap; trap = trap->m_outer) {
    if (trap->m_display != display) continue;
    if (trap->m_error_code == 0) {
      trap->m_error_code = event->error_code;
      trap->m_request_code = event->request_code;
    }
    return 0;
  }
  Handler next = nullptr;
  {
    std::lock_guard guard(chained_mutex);
    next = chained_handler;
  }
  if (next) return next(display, event);
  // No handler to pass it to: an error outside a trap is a bug of ours, but never worth the process.
  core::log::write("X error " + std::to_string(event->error_code) + " on request " +
                   std::to_string(event->request_code) + " outside an error trap");
  return 0;
}

namespace {
int on_x_error(Display* display, XErrorEvent* event) { return handle_x_error(display, event); }
}  // namespace

XErrorTrap::XErrorTrap(_XDisplay* display, SyncOnExit sync_on_exit)
    : m_display(display), m_sync_on_exit(sync_on_exit), m_outer(innermost_trap) {
  ensure_installed();
  innermost_trap = this;
}

XErrorTrap::~XErrorTrap() {
  // Errors of requests made under this trap must land here, not in the chained handler.
  if (m_sync_on_exit == SyncOnExit::Yes) XSync(m_display, False);
  innermost_trap = m_outer;
}

core::Result<void> XErrorTrap::check(const std::string& operation) {
  XSync(m_display, False);
  if (m_error_code == 0) return core::ok();
  char text[128] = {};
  XGetErrorText(m_display, m_error_code, text, sizeof text);
  const std::string message = operation + " failed: " + text + " (request " + std::to_string(m_request_code) + ")";
  m_error_code = 0;
  m_request_code = 0;
  return core::Error(message);
}

}  // namespace tarnwick::system::linux_impl
