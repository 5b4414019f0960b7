#pragma once
// Where the application's inside goes when its last holder lets it go. It owns the toolkit's objects
// (the web context, windows, trays), which only the main thread may destroy, while worker threads and
// tasks hold it too and may well be the last to let go as the program ends. So once the main thread
// waits for the end (`App::release`), a last release on any other thread hands the inside over and
// the main thread destroys it; before that, it goes wherever its last holder is, as any shared
// object. Internal to the framework; thread-safe.

#include <condition_variable>
#include <mutex>

namespace tarnwick::framework::detail {

class AppCore;

class LastRelease {
 public:
  LastRelease() = default;
  LastRelease(const LastRelease&) = delete;
  LastRelease& operator=(const LastRelease&) = delete;

  // The deleter's work: destroys `core` here, or hands it to the waiting main thread.
  void release(AppCore* core);
  // Main thread, before it drops its own reference: from now on the last release comes to it.
  void expect_on_main();
  // Main thread, once its own reference is gone: returns when the inside has been destroyed,
  // destroying it here when another thread let go last.
  void wait_on_main();

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_main_waits = false;         // Guarded by m_mutex.
  AppCore* m_handed_over = nullptr;  // Guarded by m_mutex.
  bool m_destroyed = false;          // Guarded by m_mutex.
};

}  // namespace tarnwick::framework::detail
