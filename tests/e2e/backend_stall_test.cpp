// The real program against a back end that stalls for longer than the program gives a request (one
// minute), while the steps are uploaded and while the guide is made. Each test waits that minute out,
// so they run on test desktops of their own beside the other whole-program tests.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/backend_faults.h"
#include "tests/e2e/capture_road.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/support/eventually.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;
using dev_backend::BackendFunction;

// How long the program waits for any answer of the back end.
constexpr auto request_time_out = 60s;

class BackendStalls : public BackendFaults {
 protected:
  bool shows_created_guide() { return desktop->page().find("heading", "Guide created").has_value(); }
  long requests(BackendFunction function) { return desktop->backend().function_requests(function); }

  void expect_whole_guide(std::size_t steps) {
    auto guide = wait_for_guide(desktop->backend_data(), page_limit);
    ASSERT_TRUE(guide) << guide.error().message;
    EXPECT_EQ(guide->title, guide_title);
    ASSERT_EQ(guide->steps.size(), steps);
    for (const auto& step : guide->steps) EXPECT_TRUE(std::filesystem::exists(step.image_file)) << step.image_address;
    expect_no_overlays(*guide);
  }
};

// The uploads' first attempts time out; the save waits, still counting them, and each second attempt,
// two seconds later, finds the back end answering again: every step is in the guide.
TEST_F(BackendStalls, UploadsStalledPastTheTimeOutAreAllInTheGuideAfterTheirRetry) {
  const auto stalled_at = std::chrono::steady_clock::now();
  desktop->backend().set_stalled(true);
  std::size_t steps = 0;
  std::string still_uploading;
  record_two_steps_and_save(Uploads::NotAwaited, {}, &steps, [&] {
    still_uploading = step_count_text(steps) + " \u00b7 " + std::to_string(steps) + " still uploading";
    EXPECT_TRUE(eventually([&] { return shown_text(desktop->page(), still_uploading).has_value(); }, page_limit))
        << desktop->page().describe();
  });
  ASSERT_GE(steps, 2u);
  RecordProperty("save page", still_uploading);

  // A second request for every step comes only once its first has failed, here by the time-out.
  const long both_attempts = 2 * static_cast<long>(steps);
  ASSERT_TRUE(eventually([&] { return requests(BackendFunction::UploadImage) >= both_attempts; },
                         request_time_out + page_limit))
      << requests(BackendFunction::UploadImage) << " upload requests";
  const auto retried_after = std::chrono::steady_clock::now() - stalled_at;
  RecordProperty("retried after seconds",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(retried_after).count()));
  EXPECT_GE(retried_after, request_time_out);
  const std::string finishing = "Finishing " + std::to_string(steps) + " uploads\u2026";
  EXPECT_EQ(shown_text(desktop->page(), "Finishing "), finishing) << desktop->page().describe();
  EXPECT_TRUE(guide_files(desktop->backend_data()).empty());

  desktop->backend().set_stalled(false);
  EXPECT_TRUE(eventually([&] { return shows_created_guide(); }, page_limit)) << desktop->page().describe();
  expect_whole_guide(steps);
  EXPECT_EQ(requests(BackendFunction::UploadImage), both_attempts) << "a third attempt";
  EXPECT_FALSE(desktop->program().wait_exit(0ms)) << "the program ended";
}

// The guide's creation times out: the user reads the HTTP client's time-out, the capture waits to be
// saved again with every step, and once the back end answers the next "Create guide" makes the guide.
TEST_F(BackendStalls, CreationStalledPastTheTimeOutTheNextSaveHasEveryStep) {
  record_two_steps_and_save(Uploads::Awaited, [&] { desktop->backend().set_stalled(true); });
  const std::string shown = wait_for_notice("Timeout was reached", request_time_out + page_limit);
  const std::regex time_out_text(
      R"(Timeout was reached \(Operation timed out after 6\d{4} milliseconds with 0 bytes received\))");
  EXPECT_TRUE(std::regex_match(shown, time_out_text)) << shown;
  ASSERT_TRUE(eventually([&] { return desktop->page().find("push button", "Create guide").has_value(); }, page_limit))
      << desktop->page().describe();
  EXPECT_TRUE(shown_text(desktop->page(), step_count_text(2))) << desktop->page().describe();
  EXPECT_TRUE(guide_files(desktop->backend_data()).empty());

  desktop->backend().set_stalled(false);
  ASSERT_TRUE(press_button(desktop->page(), "Create guide"));
  EXPECT_TRUE(eventually([&] { return shows_created_guide(); }, page_limit)) << desktop->page().describe();
  expect_whole_guide(2);
  EXPECT_EQ(requests(BackendFunction::CreateGuide), 2);
  EXPECT_FALSE(desktop->program().wait_exit(0ms)) << "the program ended";
}

}  // namespace
}  // namespace tarnwick::test
