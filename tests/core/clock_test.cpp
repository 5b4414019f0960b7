#include <gtest/gtest.h>

#include <thread>

#include "core/channel.h"
#include "core/detached_threads.h"
#include "core/manual_clock.h"

namespace tarnwick::core {
namespace {

using namespace std::chrono_literals;

TEST(ManualClock, TimedWaitEndsWhenTheClockPassesTheDeadline) {
  ManualClock clock;
  std::mutex mutex;
  std::condition_variable condition;
  bool answered = true;
  const auto real_start = std::chrono::steady_clock::now();
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    answered = clock.wait_for(lock, condition, 180s, [] { return false; });
  });
  while (clock.waiter_count() == 0) std::this_thread::yield();
  clock.advance(179s);
  clock.advance(1s);
  waiter.join();
  EXPECT_FALSE(answered);
  EXPECT_LT(std::chrono::steady_clock::now() - real_start, 10s);
}

TEST(ManualClock, TimedWaitEndsEarlyWhenReady) {
  ManualClock clock;
  std::mutex mutex;
  std::condition_variable condition;
  bool ready = false;
  bool answered = false;
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    answered = clock.wait_for(lock, condition, 180s, [&] { return ready; });
  });
  while (clock.waiter_count() == 0) std::this_thread::yield();
  {
    std::lock_guard guard(mutex);
    ready = true;
  }
  condition.notify_all();
  waiter.join();
  EXPECT_TRUE(answered);
}

TEST(ManualClock, SuspendedTimeMovesOnlyBootAndWallTime) {
  ManualClock clock;
  const auto monotonic = clock.now();
  const auto boot = clock.boot_now();
  const auto wall = clock.wall_milliseconds();
  clock.advance_suspended(1h);
  EXPECT_EQ(clock.now(), monotonic);
  EXPECT_EQ(clock.boot_now() - boot, 1h);
  EXPECT_EQ(clock.wall_milliseconds() - wall, 3'600'000);
  clock.sleep_for(2s);  // advances by itself by default
  EXPECT_EQ(clock.now() - monotonic, 2s);
}

TEST(ManualClock, SleepsRunThroughOnceToldTheOnesAsleepIncluded) {
  ManualClock clock(SleepAdvances::No);
  const auto start = clock.now();
  std::thread sleeper([&] { clock.sleep_for(1h); });
  while (clock.waiter_count() == 0) std::this_thread::yield();
  clock.run_sleeps_through();
  sleeper.join();
  EXPECT_EQ(clock.now() - start, 1h) << "the sleeper's time passed, no more";
  clock.sleep_for(2s);  // returns at once
  EXPECT_EQ(clock.now() - start, 1h + 2s);
  EXPECT_EQ(clock.waiter_count(), 0);
}

TEST(DetachedThreads, CountsATicketUntilItsLastCopyGoes) {
  DetachedThreads threads;
  EXPECT_TRUE(threads.wait_until_none(0ms));
  auto ticket = threads.enter();
  {
    const DetachedThreads::Ticket copy = ticket;
    EXPECT_EQ(threads.running(), 1);
  }
  EXPECT_EQ(threads.running(), 1);
  EXPECT_FALSE(threads.wait_until_none(1ms));
  std::thread worker([running = std::move(ticket)] {});
  worker.join();
  EXPECT_TRUE(threads.wait_until_none(10s));
  EXPECT_EQ(threads.running(), 0);
  const DetachedThreads::Ticket empty;  // counts nothing
  EXPECT_EQ(threads.running(), 0);
}

TEST(SystemClock, BootTimeNeverTrailsMonotonicTime) {
  auto& clock = system_clock();
  // Read in this order: boot time read first could trail a monotonic reading taken after it.
  const auto monotonic = clock.now().time_since_epoch();
  EXPECT_GE(clock.boot_now().time_since_epoch(), monotonic);
  EXPECT_GT(clock.wall_milliseconds(), 1'600'000'000'000);
}

TEST(Channel, DeliversInOrderAndEndsWhenSendersAreGone) {
  auto [sender, receiver] = make_channel<int>();
  std::thread producer([sender = std::move(sender)] {
    for (int value = 0; value < 100; ++value) sender.send(value);
  });
  producer.join();
  for (int value = 0; value < 100; ++value) EXPECT_EQ(receiver.receive(), value);
  EXPECT_EQ(receiver.receive(), std::nullopt);
}

TEST(Channel, ReceiveForGivesUpOnTheClock) {
  ManualClock clock;
  auto [sender, receiver] = make_channel<int>();
  std::optional<int> got = 1;
  std::thread consumer([&, &receiver = receiver] { got = receiver.receive_for(clock, 5s); });
  while (clock.waiter_count() == 0) std::this_thread::yield();
  clock.advance(5s);
  consumer.join();
  EXPECT_EQ(got, std::nullopt);
  EXPECT_TRUE(sender.send(2));
}

}  // namespace
}  // namespace tarnwick::core
