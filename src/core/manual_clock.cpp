#include "core/manual_clock.h"

namespace tarnwick::core {

ManualClock::ManualClock(SleepAdvances sleep_advances) : m_sleep_advances(sleep_advances) {}

MonotonicInstant ManualClock::now() {
  std::lock_guard guard(m_mutex);
  return MonotonicInstant(m_monotonic);
}

BootInstant ManualClock::boot_now() {
  std::lock_guard guard(m_mutex);
  return BootInstant(m_boot);
}

std::int64_t ManualClock::wall_milliseconds() {
  std::lock_guard guard(m_mutex);
  return m_wall_ms;
}

void ManualClock::sleep_for(Duration duration) {
  std::unique_lock lock(m_mutex);
  const Duration deadline = m_monotonic + duration;
  if (m_sleep_advances == SleepAdvances::No) {
    ++m_waiters;
    m_advanced.wait(lock, [&] { return m_monotonic >= deadline || m_sleep_advances == SleepAdvances::Yes; });
    --m_waiters;
  }
  if (m_monotonic >= deadline) return;
  move_locked(deadline - m_monotonic);
  lock.unlock();
  m_advanced.notify_all();
}

bool ManualClock::wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, Duration timeout,
                           const std::function<bool()>& ready) {
  const MonotonicInstant deadline = now() + timeout;
  {
    std::lock_guard guard(m_mutex);
    ++m_waiters;
  }
  bool answer = ready();
  while (!answer && now() < deadline) {
    // The caller's condition is notified by producers; `advance` cannot reach it without the caller's
    // mutex, so re-check the manual time after a short real pause instead of risking a lost wake-up.
    condition.wait_for(lock, std::chrono::microseconds(200));
    answer = ready();
  }
  {
    std::lock_guard guard(m_mutex);
    --m_waiters;
  }
  return answer;
}

void ManualClock::advance(Duration duration) {
  {
    std::lock_guard guard(m_mutex);
    move_locked(duration);
  }
  m_advanced.notify_all();
}

void ManualClock::move_locked(Duration duration) {
  m_monotonic += duration;
  m_boot += duration;
  m_wall_ms += std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

void ManualClock::advance_suspended(Duration duration) {
  std::lock_guard guard(m_mutex);
  m_boot += duration;
  m_wall_ms += std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

void ManualClock::set_wall_milliseconds(std::int64_t milliseconds) {
  std::lock_guard guard(m_mutex);
  m_wall_ms = milliseconds;
}

void ManualClock::run_sleeps_through() {
  {
    std::lock_guard guard(m_mutex);
    m_sleep_advances = SleepAdvances::Yes;
  }
  m_advanced.notify_all();
}

int ManualClock::waiter_count() const {
  std::lock_guard guard(m_mutex);
  return m_waiters;
}

}  // namespace tarnwick::core
