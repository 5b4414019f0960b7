#include "core/runtime.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "core/panic.h"

namespace tarnwick::core {

Runtime::Runtime(std::size_t blocking_threads) {
  if (blocking_threads == 0) blocking_threads = std::max(2u, std::thread::hardware_concurrency());
  for (std::size_t index = 0; index < blocking_threads; ++index) {
    auto thread = spawn_thread("blocking-" + std::to_string(index), [this] { run_pool_worker(); });
    if (!thread) panic("unable to start the blocking pool: " + thread.error().message);
    m_pool.push_back(std::move(*thread));
  }
}

Runtime::~Runtime() { shutdown(); }

void Runtime::shutdown() {
  {
    std::unique_lock lock(m_mutex);
    if (m_shutting_down) return;
    m_shutting_down = true;
    m_stop.request_stop();
    // The pool keeps running meanwhile: a task may still wait for work it queued there.
    m_changed.wait(lock, [&] { return m_running_tasks == 0; });
    m_stopping = true;
  }
  m_changed.notify_all();
  for (auto& thread : m_pool) thread.join();
}

Result<void> Runtime::spawn(std::string name, std::function<void()> task) {
  {
    std::lock_guard guard(m_mutex);
    if (m_shutting_down) return Error("the runtime is shutting down", ErrorCode::Cancelled);
    ++m_running_tasks;
  }
  auto thread = spawn_thread(std::move(name), [this, task = std::move(task)]() mutable {
    run_guarded(task);
    // The captures go before the task counts as done: whoever waits for idle may then destroy what
    // they point to.
    run_guarded([&task] { task = nullptr; });
    finish_task();
  });
  if (!thread) {
    finish_task();
    return thread.error();
  }
  thread->detach();
  return ok();
}

void Runtime::finish_task() {
  // Notified under the lock: once the count reaches zero, `~Runtime` may return and take the condition
  // variable with it.
  std::lock_guard guard(m_mutex);
  --m_running_tasks;
  m_changed.notify_all();
}

void Runtime::spawn_blocking(std::function<void()> work) {
  enqueue([work = std::move(work)] { run_guarded(work); });
}

void Runtime::enqueue(std::function<void()> work) {
  {
    std::unique_lock lock(m_mutex);
    if (!m_stopping) {
      m_blocking_queue.push_back(std::move(work));
      lock.unlock();
      m_changed.notify_all();
      return;
    }
  }
  // The pool has stopped, or is stopping with nobody left to queue for: the work is done here, so that
  // whoever waits for it is answered.
  work();
}

void Runtime::run_parallel(std::size_t count, const std::function<void(std::size_t)>& job) {
  if (count == 0) return;
  // Shared with the queued helpers, which may run after this call has returned: they touch `job` only
  // after claiming an index, and the call waits for every claimed index.
  struct Batch {
    const std::function<void(std::size_t)>* job;
    std::size_t count;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished_one;
    std::size_t finished = 0;    // Guarded by mutex.
    std::exception_ptr failure;  // Guarded by mutex. The first job's exception.
  };
  auto batch = std::make_shared<Batch>();
  batch->job = &job;
  batch->count = count;
  const auto run_claimed = [](Batch& shared) {
    for (std::size_t index; (index = shared.next.fetch_add(1)) < shared.count;) {
      std::exception_ptr failure;
      try {
        (*shared.job)(index);
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard guard(shared.mutex);
      if (failure && !shared.failure) shared.failure = failure;
      ++shared.finished;
      shared.finished_one.notify_all();
    }
  };
  const std::size_t helpers = std::min(count - 1, m_pool.size());
  for (std::size_t index = 0; index < helpers; ++index) enqueue([batch, run_claimed] { run_claimed(*batch); });
  run_claimed(*batch);
  std::unique_lock lock(batch->mutex);
  batch->finished_one.wait(lock, [&] { return batch->finished == count; });
  if (batch->failure) std::rethrow_exception(batch->failure);
}

void Runtime::wait_idle() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [&] { return m_running_tasks == 0 && m_blocking_queue.empty(); });
}

void Runtime::run_pool_worker() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [&] { return m_stopping || !m_blocking_queue.empty(); });
      if (m_blocking_queue.empty()) return;
      work = std::move(m_blocking_queue.front());
      m_blocking_queue.pop_front();
    }
    work();
    m_changed.notify_all();
  }
}

}  // namespace tarnwick::core
