#pragma once
// A clock for tests that moves only when told. `advance` moves all three timelines at once and wakes
// every timed wait, so a 180-second wait ends in microseconds. `sleep_for` either advances the clock
// itself (the default, so code that sleeps runs straight through) or blocks until a test advances it.
// Thread-safe.

#include <condition_variable>
#include <mutex>

#include "core/clock.h"

namespace tarnwick::core {

enum class SleepAdvances { Yes, No };

class ManualClock final : public Clock {
 public:
  explicit ManualClock(SleepAdvances sleep_advances = SleepAdvances::Yes);

  MonotonicInstant now() override;
  BootInstant boot_now() override;
  std::int64_t wall_milliseconds() override;
  void sleep_for(Duration duration) override;
  bool wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, Duration timeout,
                const std::function<bool()>& ready) override;

  void advance(Duration duration);
  // Time spent asleep: boot time and wall time move, monotonic time does not.
  void advance_suspended(Duration duration);
  void set_wall_milliseconds(std::int64_t milliseconds);
  // How many threads are inside `wait_for` or a blocking `sleep_for` right now.
  int waiter_count() const;
  // From now on every blocking sleep, those already asleep included, advances the clock itself and
  // returns: how a test lets threads it cannot join run to their end.
  void run_sleeps_through();

 private:
  // Moves all three timelines; the caller holds m_mutex and notifies m_advanced after letting go.
  void move_locked(Duration duration);

  mutable std::mutex m_mutex;
  SleepAdvances m_sleep_advances;  // Guarded by m_mutex.
  std::condition_variable m_advanced;
  Duration m_monotonic{std::chrono::hours(1)};  // Guarded by m_mutex.
  Duration m_boot{std::chrono::hours(1)};       // Guarded by m_mutex.
  std::int64_t m_wall_ms = 1'700'000'000'000;   // Guarded by m_mutex.
  int m_waiters = 0;                            // Guarded by m_mutex.
};

}  // namespace tarnwick::core
