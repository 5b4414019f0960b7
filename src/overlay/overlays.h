#pragma once
// What the overlays work through: the application whose windows they are, the clock their timers
// sleep on, the window list the border tracker reads, and the count of their detached threads still
// running (so that the owner of the clock can wait for them before it goes). Setup builds one for the
// program's life and hands it to the Recorder, which reaches the application through it too; the
// overlay threads carry copies. A cheap copyable value, usable from any thread.

#include <memory>

#include "core/clock.h"
#include "core/detached_threads.h"
#include "framework/app_handle.h"
#include "system/window_list.h"

namespace tarnwick::overlay {

struct Overlays {
  framework::AppHandle app;
  core::Clock& clock;
  std::shared_ptr<system::WindowList> windows;     // may be null: the border then does not follow a window
  std::shared_ptr<core::DetachedThreads> threads;  // may be null: nothing waits for them

  // Taken before an overlay thread starts and let go of as the thread's last act.
  core::DetachedThreads::Ticket thread_ticket() const {
    return threads ? threads->enter() : core::DetachedThreads::Ticket{};
  }
};

}  // namespace tarnwick::overlay
