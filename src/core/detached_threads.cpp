#include "core/detached_threads.h"

#include <utility>

namespace tarnwick::core {

struct DetachedThreads::Ticket::Entry {
  explicit Entry(std::shared_ptr<DetachedThreads::Count> shared) : count(std::move(shared)) {}
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  ~Entry() {
    std::lock_guard guard(count->mutex);
    --count->running;
    count->ended.notify_all();
  }
  std::shared_ptr<DetachedThreads::Count> count;
};

DetachedThreads::DetachedThreads() : m_count(std::make_shared<Count>()) {}

DetachedThreads::Ticket DetachedThreads::enter() {
  {
    std::lock_guard guard(m_count->mutex);
    ++m_count->running;
  }
  return Ticket(std::make_shared<Ticket::Entry>(m_count));
}

int DetachedThreads::running() const {
  std::lock_guard guard(m_count->mutex);
  return m_count->running;
}

bool DetachedThreads::wait_until_none(std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_count->mutex);
  return m_count->ended.wait_for(lock, limit, [&] { return m_count->running == 0; });
}

}  // namespace tarnwick::core
