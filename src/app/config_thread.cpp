#include "app/config_thread.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/panic.h"
#include "core/thread.h"

namespace tarnwick::app {

framework::AppContext build_context_on_config_thread(const std::function<framework::AppContext()>& build) {
  std::optional<framework::AppContext> context;
  auto thread = core::spawn_thread(
      "app-context", [&] { context = build(); }, config_thread_stack_size);
  if (!thread) core::panic("unable to create thread with 8MiB stack: " + thread.error().message);
  if (thread->join() == core::ThreadExit::Panicked || !context) {
    std::fputs(context_panicked_line, stderr);
    std::fflush(stderr);
    std::_Exit(101);
  }
  return std::move(*context);
}

}  // namespace tarnwick::app
