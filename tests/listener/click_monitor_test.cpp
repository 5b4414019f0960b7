#include "listener/click_monitor.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/manual_clock.h"
#include "system/fake/fake_click_source.h"

namespace tarnwick::listener {
namespace {

using namespace std::chrono_literals;

TEST(ClickMonitor, SendsEachPressInOrderStampedByTheClock) {
  system::fake::FakeClickSource source;
  core::ManualClock clock;
  auto [sender, receiver] = core::make_channel<ClickEvent>();
  ASSERT_TRUE(install_click_monitor(source, clock, std::move(sender)));

  const auto first_at = clock.now();
  source.press({150, 160});
  clock.advance(30ms);
  // Presses left of and above the primary display keep their negative coordinates.
  source.press({-20.5, -1080});

  auto first = receiver.try_receive();
  auto second = receiver.try_receive();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->x, 150);
  EXPECT_EQ(first->y, 160);
  EXPECT_EQ(first->at, first_at);
  EXPECT_EQ(second->x, -20.5);
  EXPECT_EQ(second->y, -1080);
  EXPECT_EQ(second->at, first_at + 30ms);
  EXPECT_FALSE(receiver.try_receive());
}

TEST(ClickMonitor, StampsAPressWithWhenItWasMadeButNeverAfterItWasRead) {
  system::fake::FakeClickSource source;
  core::ManualClock clock;
  auto [sender, receiver] = core::make_channel<ClickEvent>();
  ASSERT_TRUE(install_click_monitor(source, clock, std::move(sender)));

  source.press({150, 160}, 7s);   // read late, as on a busy machine
  source.press({150, 160}, -1s);  // a source's guess from the future

  auto late = receiver.try_receive();
  auto future = receiver.try_receive();
  ASSERT_TRUE(late && future);
  EXPECT_EQ(late->at, clock.now() - 7s);
  EXPECT_EQ(future->at, clock.now());
}

TEST(ClickMonitor, KeepsTheChannelOpenAndDropsPressesWithoutAReceiver) {
  system::fake::FakeClickSource source;
  core::ManualClock clock;
  {
    auto [sender, receiver] = core::make_channel<ClickEvent>();
    ASSERT_TRUE(install_click_monitor(source, clock, std::move(sender)));
    source.press({1, 1});
    // The source holds the sender: the receiver still waits for more instead of seeing the end.
    EXPECT_TRUE(receiver.try_receive());
    EXPECT_FALSE(receiver.receive_for(clock, 0ms));
  }
  source.press({2, 2});  // the receiver is gone; nothing happens
}

TEST(ClickMonitor, ReportsASourceThatCannotStart) {
  system::fake::FakeClickSource source;
  core::ManualClock clock;
  source.fail_next_start(core::Error("no display", core::ErrorCode::Unavailable));
  auto [sender, receiver] = core::make_channel<ClickEvent>();
  auto installed = install_click_monitor(source, clock, std::move(sender));
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error().code, core::ErrorCode::Unavailable);
}

}  // namespace
}  // namespace tarnwick::listener
