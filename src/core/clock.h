#pragma once
// Every instant the program reads comes through a `Clock`, so that tests can drive time by hand.
// Monotonic time (click stamps, marks, time-outs) stops while the computer sleeps; boot time
// (token expiry, the age of a sign-in) keeps counting through sleep; wall time is milliseconds since
// the Unix epoch. Implementations are thread-safe.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace tarnwick::core {

using Duration = std::chrono::nanoseconds;

// Time-point tags: the two clocks' readings can't be mixed by accident.
struct MonotonicTimeline {
  using duration = Duration;
  using rep = duration::rep;
  using period = duration::period;
};
struct BootTimeline {
  using duration = Duration;
  using rep = duration::rep;
  using period = duration::period;
};
using MonotonicInstant = std::chrono::time_point<MonotonicTimeline, Duration>;
using BootInstant = std::chrono::time_point<BootTimeline, Duration>;

class Clock {
 public:
  virtual ~Clock() = default;

  virtual MonotonicInstant now() = 0;            // CLOCK_MONOTONIC
  virtual BootInstant boot_now() = 0;            // CLOCK_BOOTTIME
  virtual std::int64_t wall_milliseconds() = 0;  // since the Unix epoch
  virtual void sleep_for(Duration duration) = 0;

  // Waits on `condition` (with `lock` held on entry and exit) until `ready()` is true or `timeout` has
  // passed on this clock. Answers `ready()`'s last value. Whoever makes `ready()` true notifies
  // `condition`.
  virtual bool wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, Duration timeout,
                        const std::function<bool()>& ready) = 0;
};

// The process's real clocks. Stateless, so one shared instance serves every thread.
Clock& system_clock();

}  // namespace tarnwick::core
