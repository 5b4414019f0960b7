#include "core/panic.h"

#include <gtest/gtest.h>

#include "core/thread.h"

namespace tarnwick::core {
namespace {

// Collects reports instead of writing them, for the duration of one test.
class CapturedReports {
 public:
  CapturedReports() {
    set_panic_hook([this](const PanicInfo& info) {
      std::lock_guard guard(m_mutex);
      m_reports.push_back(format_panic_report(thread_report_name(), info));
    });
  }
  ~CapturedReports() { set_panic_hook(nullptr); }
  std::vector<std::string> reports() {
    std::lock_guard guard(m_mutex);
    return m_reports;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_reports;
};

std::string report_from_thread(const std::string& name) {
  CapturedReports captured;
  auto thread = spawn_thread(name, [] { panic("boom"); });
  EXPECT_TRUE(thread);
  EXPECT_EQ(thread->join(), ThreadExit::Panicked);
  auto reports = captured.reports();
  return reports.empty() ? std::string() : reports.front();
}

TEST(PanicReport, HasThreadNameLocationMessageAndBacktrace) {
  const std::string report = report_from_thread("capture-worker");
  EXPECT_EQ(report.rfind("PANIC on thread capture-worker: panicked at ", 0), 0u) << report;
  EXPECT_NE(report.find("panic_test.cpp:"), std::string::npos);
  EXPECT_NE(report.find(":\nboom\n"), std::string::npos);
  EXPECT_NE(report.find("   0: "), std::string::npos) << "backtrace missing: " << report;
  EXPECT_EQ(report.back(), '\n');
}

TEST(PanicReport, UnnamedThreadsAreMainOrQuestionMark) {
  CapturedReports captured;
  run_guarded([] { panic("on main"); });
  std::thread unnamed([] { run_guarded([] { panic("elsewhere"); }); });
  unnamed.join();
  auto reports = captured.reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].rfind("PANIC on thread main: panicked at ", 0), 0u) << reports[0];
  EXPECT_EQ(reports[1].rfind("PANIC on thread ?: panicked at ", 0), 0u) << reports[1];
}

TEST(PanicReport, NonTextPayloadGivesOnlyTheLocation) {
  PanicInfo info;
  info.location = SourceLocation{"src/app/run.cpp", 12, 5};
  info.backtrace = "   0: frame";
  EXPECT_EQ(format_panic_report("main", info), "PANIC on thread main: panicked at src/app/run.cpp:12:5\n   0: frame\n");
  info.message = "text";
  EXPECT_EQ(describe_panic(info), "panicked at src/app/run.cpp:12:5:\ntext");
}

TEST(PanicDeathTest, StartUpPanicExitsWith101AfterTheReport) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_or_exit_101([] { panic("invalid default shortcuts"); }), testing::ExitedWithCode(101),
              "PANIC on thread main: panicked at .*panic_test.cpp:[0-9]+:[0-9]+:\ninvalid default shortcuts\n");
}

}  // namespace
}  // namespace tarnwick::core
