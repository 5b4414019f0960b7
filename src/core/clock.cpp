#include "core/clock.h"

#include <time.h>

#include <thread>

namespace tarnwick::core {
namespace {

Duration read_clock(clockid_t id) {
  timespec now{};
  clock_gettime(id, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

class SystemClock final : public Clock {
 public:
  MonotonicInstant now() override { return MonotonicInstant(read_clock(CLOCK_MONOTONIC)); }
  BootInstant boot_now() override { return BootInstant(read_clock(CLOCK_BOOTTIME)); }
  std::int64_t wall_milliseconds() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(read_clock(CLOCK_REALTIME)).count();
  }
  void sleep_for(Duration duration) override { std::this_thread::sleep_for(duration); }
  bool wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, Duration timeout,
                const std::function<bool()>& ready) override {
    // std::condition_variable waits on the steady clock, which is CLOCK_MONOTONIC on Linux.
    return condition.wait_for(lock, timeout, ready);
  }
};

}  // namespace

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

}  // namespace tarnwick::core
