#include "framework/main_queue.h"

#include <utility>

#include "core/panic.h"

namespace tarnwick::framework {

MainQueue::MainQueue(std::function<void()> wake) : m_wake(std::move(wake)) {}

MainQueue::~MainQueue() { close(); }

bool MainQueue::push(std::function<void()> task) {
  bool was_empty = false;
  {
    std::lock_guard guard(m_mutex);
    if (m_closed) return false;
    was_empty = m_tasks.empty();
    m_tasks.push_back(std::move(task));
  }
  if (was_empty && m_wake) m_wake();
  return true;
}

std::size_t MainQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard guard(m_mutex);
    batch.swap(m_tasks);
  }
  for (auto& task : batch) core::run_guarded(task);
  return batch.size();
}

void MainQueue::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard guard(m_mutex);
    m_closed = true;
    dropped.swap(m_tasks);
  }
  // Destroyed here, outside the lock: a dropped task's captures may wake waiters.
}

bool MainQueue::closed() const {
  std::lock_guard guard(m_mutex);
  return m_closed;
}

std::size_t MainQueue::pending() const {
  std::lock_guard guard(m_mutex);
  return m_tasks.size();
}

}  // namespace tarnwick::framework
