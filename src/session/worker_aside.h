#pragma once
// A thread of the capture worker's own: work of a click that need not hold up the worker runs here,
// beside it: finishing the screenshot (its conversion and the repaint over our overlays), asking
// whether accessibility is granted, walking the windows under the click. Work runs one piece at a
// time, in the order given. Owned by the thread that hands the work over; the destructor runs what it
// was given and joins. Where no thread can be started, work runs on the caller's thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include "core/thread.h"

namespace tarnwick::session {

class WorkerAside {
 public:
  explicit WorkerAside(const std::string& thread_name = "capture-aside");
  WorkerAside(const WorkerAside&) = delete;
  WorkerAside& operator=(const WorkerAside&) = delete;
  ~WorkerAside();

  // An exception inside `work` reaches the caller through the future.
  template <typename F>
  auto run(F work) -> std::future<std::invoke_result_t<F&>> {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<F&>()>>(std::move(work));
    auto done = task->get_future();
    enqueue([task] { (*task)(); });
    return done;
  }

 private:
  void enqueue(std::function<void()> job);
  void serve();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;  // Guarded by m_mutex.
  bool m_stopping = false;                   // Guarded by m_mutex.
  core::Thread m_thread;
};

}  // namespace tarnwick::session
