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
  if (m_sleep_advances == SleepAdvances::Yes) {
    advance(duration);
    return;
  }
  std::unique_lock lock(m_mutex);
  const Duration deadline = m_monotonic + duration;
  ++m_waiters;
  m_advanced.wait(lock, [&] { return m_monotonic >= deadline; });
  --m_waiters;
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
    m_monotonic += duration;
    m_boot += duration;
    m_wall_ms += std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
  }
  m_advanced.notify_all();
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

int ManualClock::waiter_count() const {
  std::lock_guard guard(m_mutex);
  return m_waiters;
}

}  // namespace tarnwick::core
