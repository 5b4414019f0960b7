#pragma once
// Waiting in tests without guessing how long something takes: look at a condition again and again until
// it holds or a deadline passes. The short pause between looks only spares the CPU; nothing depends on it.

#include <chrono>
#include <thread>

namespace tarnwick::test {

// Whether `condition()` held before `timeout` passed; it is asked at least once.
template <class Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The same, running `serve()` before each look: for a condition that waits on work only this thread can
// do, such as the main thread's queue when this thread stands in for the main thread.
template <class Serve, class Condition>
bool eventually_serving(Serve&& serve, Condition&& condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return eventually(
      [&] {
        serve();
        return condition();
      },
      timeout);
}

}  // namespace tarnwick::test
