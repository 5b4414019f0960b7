#pragma once
// The queue of work waiting for the main thread, shared by the backends: any thread pushes, the main
// thread drains (GLib idle source, or a test's explicit drain). Once closed, pushes fail and what was
// still queued is dropped, so a waiter on a dropped task learns that the loop has ended.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace tarnwick::framework {

class MainQueue {
 public:
  // `wake` runs (on the pushing thread, outside the lock) when a push finds the queue empty.
  explicit MainQueue(std::function<void()> wake = {});
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;
  ~MainQueue();

  bool push(std::function<void()> task);
  // Runs the tasks queued before the call, each under the panic guard; answers how many ran.
  std::size_t drain();
  void close();
  bool closed() const;
  std::size_t pending() const;

 private:
  std::function<void()> m_wake;
  mutable std::mutex m_mutex;
  std::deque<std::function<void()>> m_tasks;  // Guarded by m_mutex.
  bool m_closed = false;                      // Guarded by m_mutex.
};

}  // namespace tarnwick::framework
