#pragma once
// Runs the program's asynchronous work. `spawn` starts a named task on a thread of its own (tasks do
// plain blocking calls: network requests, waits of up to minutes), and `spawn_blocking` queues CPU
// work on a fixed pool. A panic ends only its task and is reported. `shutdown` (the destructor does it
// too) ends the work before what the tasks use goes: nothing the runtime started runs afterwards.
// Thread-safe.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <stop_token>
#include <string>
#include <type_traits>
#include <vector>

#include "core/result.h"
#include "core/thread.h"

namespace tarnwick::core {

class Runtime {
 public:
  explicit Runtime(std::size_t blocking_threads = 0);  // 0: one per core, at least two
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // Starts `task` on its own thread named `name`. Fails when the system refuses a thread, and with
  // Cancelled once the runtime is shutting down.
  Result<void> spawn(std::string name, std::function<void()> task);

  // Queues `work` on the blocking pool; once the pool has stopped, runs it on the caller.
  void spawn_blocking(std::function<void()> work);

  // Runs `work` on the blocking pool and waits for its value; a panic inside re-throws here.
  template <typename F>
  auto run_blocking(F work) -> std::invoke_result_t<F> {
    using Value = std::invoke_result_t<F>;
    auto promise = std::make_shared<std::promise<Value>>();
    auto future = promise->get_future();
    enqueue([promise, work = std::move(work)]() mutable {
      try {
        if constexpr (std::is_void_v<Value>) {
          work();
          promise->set_value();
        } else {
          promise->set_value(work());
        }
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
    return future.get();
  }

  // Runs job(0) ... job(count - 1) on the blocking pool and the calling thread, and returns once every one
  // has run. The caller takes each job no pool thread has begun, so a call from a pool task never waits
  // on queued work, and a busy pool only leaves more of the jobs to the caller. A job's exception is
  // re-thrown here after the others have run.
  void run_parallel(std::size_t count, const std::function<void(std::size_t)>& job);

  // Waits until no spawned task is running (tests use it to let background work settle).
  void wait_idle();

  // Requested when shutdown begins. Long blocking calls that tasks make (network requests) take it,
  // so that they end early, as failures, instead of holding the shutdown up.
  std::stop_token stop_token() const { return m_stop.get_token(); }

  // Refuses new tasks, requests the stop, waits for the running tasks to end, lets the pool finish
  // what is queued and joins its threads. Once per runtime (later calls return at once); never from
  // one of its own tasks, which it would wait for.
  void shutdown();

 private:
  void enqueue(std::function<void()> work);
  void run_pool_worker();
  void finish_task();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::function<void()>> m_blocking_queue;  // Guarded by m_mutex.
  std::size_t m_running_tasks = 0;                     // Guarded by m_mutex.
  bool m_shutting_down = false;                        // Guarded by m_mutex.
  bool m_stopping = false;                             // Guarded by m_mutex. The pool ends once its queue is empty.
  std::stop_source m_stop;
  std::vector<Thread> m_pool;
};

}  // namespace tarnwick::core
