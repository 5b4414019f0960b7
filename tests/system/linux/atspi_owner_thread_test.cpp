#include "system/linux/atspi_owner_thread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/panic.h"
#include "core/thread.h"

namespace tarnwick::system::linux_impl {
namespace {

// A posted job that throws is reported and the owner thread goes on serving later calls; letting the
// exception through the GLib callback would end the process.
TEST(AtspiOwnerThread, ReportsAThrowingPostedJobAndKeepsServing) {
  std::mutex mutex;
  std::vector<std::string> reports;
  core::set_panic_hook([&](const core::PanicInfo& info) {
    std::lock_guard lock(mutex);
    reports.push_back(core::format_panic_report(core::thread_report_name(), info));
  });

  auto& owner = AtspiOwnerThread::instance();
  owner.post([] { throw std::runtime_error("posted job failed"); });
  bool ran_after = false;
  owner.call([&] { ran_after = true; });  // jobs run in order, so the throwing one has run by now
  core::set_panic_hook(nullptr);

  EXPECT_TRUE(ran_after);
  std::lock_guard lock(mutex);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].rfind("PANIC on thread accessibility: ", 0), 0u) << reports[0];
  EXPECT_NE(reports[0].find("posted job failed"), std::string::npos) << reports[0];
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
