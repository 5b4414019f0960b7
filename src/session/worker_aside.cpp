#include "session/worker_aside.h"

#include <utility>

namespace tarnwick::session {

WorkerAside::WorkerAside(const std::string& thread_name) {
  auto started = core::spawn_thread(thread_name, [this] { serve(); });
  // Without the thread the work runs where it is handed over: slower, but the same.
  if (started) m_thread = std::move(*started);
}

WorkerAside::~WorkerAside() {
  {
    std::lock_guard guard(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) (void)m_thread.join();
}

void WorkerAside::enqueue(std::function<void()> job) {
  if (!m_thread.joinable()) {
    job();
    return;
  }
  {
    std::lock_guard guard(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void WorkerAside::serve() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
      if (m_jobs.empty()) return;  // stopping, and everything handed over is done
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    job();
  }
}

}  // namespace tarnwick::session
