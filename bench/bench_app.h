#pragma once
// The program's own side of a desktop benchmark: a framework application with the real GTK backend on
// a loop of its own thread, serving one opaque page for every window (as the overlay pages paint
// wherever their windows' shapes let them show) and letting every command through. The benchmark's
// thread does the window work through the handle, as the program's worker threads do. Copies of the
// handle must be gone when `close` is called: the application is torn down on its loop's thread.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "framework/app_handle.h"

namespace tarnwick::bench {

class BenchApp {
 public:
  BenchApp() = default;
  BenchApp(const BenchApp&) = delete;
  BenchApp& operator=(const BenchApp&) = delete;
  ~BenchApp() { close(); }

  // Starts the loop and waits until it is ready; null when the application could not be built. Keep
  // the handle no longer than the application.
  std::optional<framework::AppHandle> open();
  // Ends the loop and joins its thread.
  void close();

 private:
  void run();
  void signal_ready();

  std::thread m_loop;
  std::mutex m_mutex;
  std::condition_variable m_ready;
  bool m_done = false;                           // Guarded by m_mutex.
  std::optional<framework::AppHandle> m_handle;  // Guarded by m_mutex.
};

}  // namespace tarnwick::bench
