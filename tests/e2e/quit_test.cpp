// The real program quit from its tray menu in the middle of a capture, while its steps' uploads wait on
// a back end that does not answer: the process ends by itself, soon, with status 0, and neither a
// sanitizer (in the sanitized build) nor the panic hook has anything to report about the way out.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/e2e/backend_faults.h"
#include "tests/e2e/capture_road.h"
#include "tests/e2e/sanitizer_reports.h"
#include "tests/e2e/tray_host.h"
#include "tests/support/eventually.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;
using dev_backend::BackendFunction;

// Far less than the back end's stall would hold an upload (the program's one-minute request
// time-out), far more than a sanitized program takes to end.
constexpr auto exit_limit = 30s;

// Texts of the program's own reports on standard error.
constexpr const char* report_marks[] = {"PANIC on thread", "Sanitizer", "runtime error:"};

class QuitFromTheTray : public BackendFaults {
 protected:
  DesktopSetUp desktop_set_up() override {
    DesktopSetUp set_up;
    set_up.before_start = [](ProgramHome& home) -> core::Result<void> {
      home.keep_program_errors();
      return core::ok();
    };
    return set_up;
  }

  long uploads_received() { return desktop->backend().function_requests(BackendFunction::UploadImage); }

  // Two steps recorded while the back end stalls, their uploads waiting on it.
  void record_two_stalled_steps() {
    desktop->backend().set_stalled(true);
    record_two_steps(Uploads::NotAwaited);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(eventually([&] { return uploads_received() >= static_cast<long>(road->steps()); }, page_limit))
        << uploads_received() << " uploads reached the back end";
  }

  // The same, then sent to be saved: the save waits for those uploads.
  void save_two_stalled_steps() {
    desktop->backend().set_stalled(true);
    std::size_t steps = 0;
    record_two_steps_and_save(Uploads::NotAwaited, {}, &steps);
    ASSERT_TRUE(eventually([&] { return shown_text(desktop->page(), "Finishing ").has_value(); }, page_limit))
        << desktop->page().describe();
    EXPECT_GE(uploads_received(), static_cast<long>(steps));
  }
};

TEST_F(QuitFromTheTray, WithUploadsInFlightTheProgramEndsCleanly) {
  struct Case {
    const char* name;
    std::function<void()> reach;
  };
  const Case cases[] = {
      {"while recording", [this] { record_two_stalled_steps(); }},
      {"while the save waits for the uploads", [this] { save_two_stalled_steps(); }},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    if (&test_case != &cases[0]) {
      desktop->backend().set_stalled(false);
      auto restarted = desktop->restart();
      ASSERT_TRUE(restarted) << restarted.error().message;
    }
    test_case.reach();
    if (HasFatalFailure()) return;

    const pid_t program = desktop->program().pid();
    auto clicked = click_tray_item(program, "Quit Tarnwick Desktop");
    ASSERT_TRUE(clicked) << clicked.error().message;
    const auto quit_at = std::chrono::steady_clock::now();
    const auto status = desktop->program().wait_exit(exit_limit);
    ASSERT_TRUE(status) << "the program still ran " << exit_limit.count() << " s after Quit";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - quit_at);
    RecordProperty(std::string("ms to end ") + test_case.name, static_cast<int>(took.count()));
    const std::string errors = desktop->home().program_errors();
    EXPECT_EQ(*status, 0) << errors;
    EXPECT_EQ(sanitizer_reports(program), "");
    for (const char* mark : report_marks) EXPECT_EQ(errors.find(mark), std::string::npos) << errors;
  }
}

}  // namespace
}  // namespace tarnwick::test
