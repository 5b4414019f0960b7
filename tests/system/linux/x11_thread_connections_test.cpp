// The X backends open one connection per calling thread; task threads come and go, and each open
// connection holds a socket and one of the server's client slots, so a thread's connections must close
// when it ends, also after the service that opened them is gone.

#include "system/linux/x11_thread_connections.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <thread>

#include "system/linux/randr_display_provider.h"
#include "system/linux/x11_window_list.h"
#include "system/linux/xshm_screen_capture.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::system::linux_impl {
namespace {

std::ptrdiff_t open_descriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
}

TEST(ThreadConnections, AThreadsConnectionsCloseWhenItEnds) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  RandrDisplayProvider displays;
  X11WindowList windows;
  XShmScreenCapture capture;
  // This thread's own connections, which stay open.
  ASSERT_TRUE(displays.list_displays());
  ASSERT_TRUE(windows.list_windows());
  ASSERT_TRUE(capture.capture({0, 0, 64, 64}));
  const std::ptrdiff_t before = open_descriptors();

  for (int round = 0; round < 20; ++round) {
    std::thread([&] {
      EXPECT_TRUE(displays.list_displays());
      EXPECT_TRUE(windows.list_windows());
      EXPECT_TRUE(capture.capture({0, 0, 64, 64}));
    }).join();
  }
  EXPECT_EQ(open_descriptors(), before);

  // A service destroyed while the thread still runs closes the thread's connection itself.
  auto gone_first = std::make_unique<RandrDisplayProvider>();
  std::thread([&] {
    EXPECT_TRUE(gone_first->list_displays());
    gone_first.reset();
  }).join();
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
