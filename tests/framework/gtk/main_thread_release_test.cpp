#include "framework/gtk/main_thread_release.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace tarnwick::framework::gtk {
namespace {

// Records the thread that destroys it, the way a WebKit reference must only be released on main.
struct ReleaseProbe {
  std::thread::id* released_on;
  explicit ReleaseProbe(std::thread::id* where) : released_on(where) {}
  ReleaseProbe(ReleaseProbe&& other) noexcept : released_on(std::exchange(other.released_on, nullptr)) {}
  ~ReleaseProbe() {
    if (released_on) *released_on = std::this_thread::get_id();
  }
};

// The test's thread plays the main thread: posted work waits in a queue until it drains it.
class MainQueue {
 public:
  bool on_main() const { return std::this_thread::get_id() == m_main; }
  bool post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(work));
    return true;
  }
  void drain() {
    std::deque<std::function<void()>> queued;
    {
      std::lock_guard lock(m_mutex);
      queued.swap(m_queue);
    }
    for (auto& work : queued) work();
  }

 private:
  const std::thread::id m_main = std::this_thread::get_id();
  std::mutex m_mutex;
  std::deque<std::function<void()>> m_queue;
};

TEST(MainThreadRelease, TheLastReferenceDroppedOnAnotherThreadIsReleasedOnMain) {
  MainQueue main;
  std::thread::id released_on;
  auto shared = share_released_on_main(
      ReleaseProbe(&released_on), [&] { return main.on_main(); },
      [&](std::function<void()> work) { return main.post(std::move(work)); });
  std::thread task([held = std::move(shared)]() mutable { held.reset(); });
  task.join();
  EXPECT_EQ(released_on, std::thread::id()) << "released on the task thread";
  main.drain();
  EXPECT_EQ(released_on, std::this_thread::get_id());

  // Dropped on main, it goes at once.
  std::thread::id second;
  auto here = share_released_on_main(
      ReleaseProbe(&second), [&] { return main.on_main(); },
      [&](std::function<void()> work) { return main.post(std::move(work)); });
  here.reset();
  EXPECT_EQ(second, std::this_thread::get_id());
}

// Once the loop has ended nothing may release the value: it stays, and the sanitized builds' leak check
// at exit knows that it stays on purpose.
TEST(MainThreadRelease, AfterTheLoopHasEndedTheValueIsNeverReleasedElsewhere) {
  MainQueue main;
  std::thread::id released_on;
  auto shared = share_released_on_main(
      ReleaseProbe(&released_on), [&] { return main.on_main(); }, [](std::function<void()>) { return false; });
  std::thread task([held = std::move(shared)]() mutable { held.reset(); });
  task.join();
  main.drain();
  EXPECT_EQ(released_on, std::thread::id());
}

}  // namespace
}  // namespace tarnwick::framework::gtk
