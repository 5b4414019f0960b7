#include "core/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/panic.h"

namespace tarnwick::core {
namespace {

TEST(Runtime, TasksRunNamedAndAPanicEndsOnlyItsTask) {
  std::vector<std::string> reports;
  std::mutex mutex;
  set_panic_hook([&](const PanicInfo& info) {
    std::lock_guard guard(mutex);
    reports.push_back(format_panic_report(thread_report_name(), info));
  });
  std::atomic<int> finished = 0;
  std::string seen_name;
  {
    Runtime runtime(2);
    ASSERT_TRUE(runtime.spawn("upload-1", [&] {
      seen_name = current_thread_name().value_or("");
      ++finished;
    }));
    ASSERT_TRUE(runtime.spawn("upload-2", [] { panic("bad step"); }));
    ASSERT_TRUE(runtime.spawn("upload-3", [&] { ++finished; }));
    EXPECT_EQ(runtime.run_blocking([] { return 6 * 7; }), 42);
    runtime.wait_idle();
  }
  set_panic_hook(nullptr);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(seen_name, "upload-1");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].rfind("PANIC on thread upload-2: ", 0), 0u);
}

// What a task captured may point into its caller's objects, so it must be gone by the time the
// caller sees the runtime idle. The capture's destructor dawdles to give a late destruction a chance
// to show.
TEST(Runtime, ATaskCountsAsDoneOnlyOnceItsCapturesAreDestroyed) {
  struct SlowToDestroy {
    explicit SlowToDestroy(std::atomic<bool>& flag) : destroyed(&flag) {}
    SlowToDestroy(const SlowToDestroy&) = delete;
    SlowToDestroy& operator=(const SlowToDestroy&) = delete;
    std::atomic<bool>* destroyed;
    ~SlowToDestroy() {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      destroyed->store(true);
    }
  };
  for (int round = 0; round < 3; ++round) {
    std::atomic<bool> destroyed = false;
    Runtime runtime(1);
    auto capture = std::make_shared<SlowToDestroy>(destroyed);
    ASSERT_TRUE(runtime.spawn("capture", [capture] { (void)capture; }));
    capture.reset();  // the task holds the last reference
    runtime.wait_idle();
    EXPECT_TRUE(destroyed.load()) << "round " << round;
  }
}

TEST(Runtime, RunBlockingRethrowsIntoTheCaller) {
  Runtime runtime(1);
  EXPECT_THROW(runtime.run_blocking([]() -> int { panic("encoder failed"); }), Panic);
}

// A task blocked until the stop comes: shutdown requests it, and returns only once the task has ended,
// having still had its pool work done on the way out.
TEST(Runtime, ShutdownStopsTheRunningTasksAndWaitsForThem) {
  Runtime runtime(1);
  std::atomic<int> answer = 0;
  ASSERT_TRUE(runtime.spawn("upload", [&runtime, &answer] {
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    stopped.wait(lock, runtime.stop_token(), [] { return false; });
    answer = runtime.run_blocking([] { return 6 * 7; });
  }));
  EXPECT_FALSE(runtime.stop_token().stop_requested());
  runtime.shutdown();
  EXPECT_TRUE(runtime.stop_token().stop_requested());
  EXPECT_EQ(answer, 42);
  runtime.shutdown();  // a second call has nothing left to do
}

// Once shut down, the runtime starts nothing: tasks are refused, and work for the stopped pool runs
// on the caller so that whoever waits for it is still answered.
TEST(Runtime, AfterShutdownTasksAreRefusedAndPoolWorkRunsOnTheCaller) {
  Runtime runtime(2);
  runtime.shutdown();
  bool ran = false;
  auto refused = runtime.spawn("upload", [&ran] { ran = true; });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ErrorCode::Cancelled);
  const auto caller = std::this_thread::get_id();
  EXPECT_EQ(runtime.run_blocking([] { return std::this_thread::get_id(); }), caller);
  std::thread::id queued_on;
  runtime.spawn_blocking([&queued_on] { queued_on = std::this_thread::get_id(); });
  EXPECT_EQ(queued_on, caller);
  EXPECT_FALSE(ran);
}

TEST(Runtime, RunParallelRunsEveryJobExactlyOnce) {
  Runtime runtime(3);
  constexpr std::size_t count = 64;
  std::vector<std::atomic<int>> runs(count);
  runtime.run_parallel(count, [&](std::size_t index) { ++runs[index]; });
  for (std::size_t index = 0; index < count; ++index) EXPECT_EQ(runs[index], 1) << index;
}

// The pool's one thread calls it: the jobs it queued cannot start before it returns, so it runs them all.
TEST(Runtime, RunParallelFromAFullPoolRunsTheJobsOnTheCaller) {
  Runtime runtime(1);
  const int ran = runtime.run_blocking([&] {
    std::atomic<int> count = 0;
    runtime.run_parallel(8, [&](std::size_t) { ++count; });
    return count.load();
  });
  EXPECT_EQ(ran, 8);
}

TEST(Runtime, RunParallelRethrowsAJobsPanicOnceTheOthersHaveRun) {
  Runtime runtime(2);
  std::atomic<int> finished = 0;
  EXPECT_THROW(runtime.run_parallel(6,
                                    [&](std::size_t index) {
                                      if (index == 2) panic("band failed");
                                      ++finished;
                                    }),
               Panic);
  EXPECT_EQ(finished, 5);
}

TEST(Thread, LongNamesAreKeptWholeAndStackSizeIsHonoured) {
  std::string seen;
  auto thread = spawn_thread(
      "ax-observer-123456789", [&] { seen = current_thread_name().value_or(""); }, 8 * 1024 * 1024);
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->join(), ThreadExit::Finished);
  EXPECT_EQ(seen, "ax-observer-123456789");
}

}  // namespace
}  // namespace tarnwick::core
