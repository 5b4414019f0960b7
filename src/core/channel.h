#pragma once
// An unbounded multi-producer channel. Senders never block; the receiver blocks until a value arrives
// or every sender is gone (then it drains what is left and answers nothing). Copies of a `Sender` share
// one channel and may live on any thread; the `Receiver` belongs to one consumer thread.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "core/clock.h"

namespace tarnwick::core {

namespace channel_detail {
template <typename T>
struct Shared {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<T> queue;         // Guarded by mutex.
  int sender_count = 0;        // Guarded by mutex.
  bool receiver_alive = true;  // Guarded by mutex.
};
}  // namespace channel_detail

template <typename T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<channel_detail::Shared<T>> shared) : m_shared(std::move(shared)) { attach(); }
  Sender(const Sender& other) : m_shared(other.m_shared) { attach(); }
  Sender(Sender&& other) noexcept : m_shared(std::move(other.m_shared)) {}
  Sender& operator=(Sender other) noexcept {
    std::swap(m_shared, other.m_shared);
    return *this;
  }
  ~Sender() { detach(); }

  // False when the receiver is gone; the value is dropped then.
  bool send(T value) const {
    if (!m_shared) return false;
    {
      std::lock_guard guard(m_shared->mutex);
      if (!m_shared->receiver_alive) return false;
      m_shared->queue.push_back(std::move(value));
    }
    m_shared->arrived.notify_one();
    return true;
  }

 private:
  void attach() {
    if (!m_shared) return;
    std::lock_guard guard(m_shared->mutex);
    ++m_shared->sender_count;
  }
  void detach() {
    if (!m_shared) return;
    {
      std::lock_guard guard(m_shared->mutex);
      --m_shared->sender_count;
    }
    m_shared->arrived.notify_all();
    m_shared.reset();
  }

  std::shared_ptr<channel_detail::Shared<T>> m_shared;
};

template <typename T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<channel_detail::Shared<T>> shared) : m_shared(std::move(shared)) {}
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) noexcept = default;
  ~Receiver() {
    if (!m_shared) return;
    std::lock_guard guard(m_shared->mutex);
    m_shared->receiver_alive = false;
    m_shared->queue.clear();
  }

  // Blocks for the next value; nothing once every sender is gone and the queue is empty.
  std::optional<T> receive() {
    std::unique_lock lock(m_shared->mutex);
    m_shared->arrived.wait(lock, [&] { return !m_shared->queue.empty() || m_shared->sender_count == 0; });
    return pop_locked();
  }

  // Like `receive`, giving up after `timeout` on `clock`.
  std::optional<T> receive_for(Clock& clock, Duration timeout) {
    std::unique_lock lock(m_shared->mutex);
    clock.wait_for(lock, m_shared->arrived, timeout,
                   [&] { return !m_shared->queue.empty() || m_shared->sender_count == 0; });
    return pop_locked();
  }

  std::optional<T> try_receive() {
    std::lock_guard guard(m_shared->mutex);
    return pop_locked();
  }

 private:
  std::optional<T> pop_locked() {
    if (m_shared->queue.empty()) return std::nullopt;
    T value = std::move(m_shared->queue.front());
    m_shared->queue.pop_front();
    return value;
  }

  std::shared_ptr<channel_detail::Shared<T>> m_shared;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto shared = std::make_shared<channel_detail::Shared<T>>();
  return {Sender<T>(shared), Receiver<T>(shared)};
}

}  // namespace tarnwick::core
