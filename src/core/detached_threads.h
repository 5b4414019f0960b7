#pragma once
// Counts the detached threads of one owner that are still running, so that whoever cannot join them
// (their design leaves them detached) can still wait until none is left, e.g. before the state they
// use goes. A ticket is taken before the thread starts and let go of as its body's last act; copies of
// a ticket share one count. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tarnwick::core {

class DetachedThreads {
 public:
  // Counted from its taking until its last copy goes. An empty ticket counts nothing.
  class Ticket {
   public:
    Ticket() = default;

   private:
    friend class DetachedThreads;
    struct Entry;
    explicit Ticket(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
    std::shared_ptr<Entry> m_entry;
  };

  DetachedThreads();

  Ticket enter();
  int running() const;
  // Waits until no ticket is left, at most `limit`; answers whether none is.
  bool wait_until_none(std::chrono::milliseconds limit) const;

 private:
  struct Count {
    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    int running = 0;  // Guarded by mutex.
  };
  // Shared with the tickets, which may outlive this object.
  std::shared_ptr<Count> m_count;
};

}  // namespace tarnwick::core
