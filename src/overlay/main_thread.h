#pragma once
// Window work that the caller does not wait for. On the main thread it runs at once; from any other
// thread it is queued for the main thread and the caller goes on, so a thread the main thread waits
// for can never be stuck waiting for the main thread in turn. Queued work runs in the order it was
// queued, after everything queued before it (window creations included).

#include <functional>
#include <utility>

#include "framework/app_handle.h"

namespace tarnwick::overlay {

inline void run_or_post(const framework::AppHandle& app, std::function<void()> work) {
  if (app.on_main_thread()) {
    work();
    return;
  }
  // Once the loop has ended there are no windows left to change.
  (void)app.post_to_main(std::move(work));
}

}  // namespace tarnwick::overlay
