// The real program against a back end that fails while a capture is recorded and while it is saved:
// down, answering 5xx, or answering a body that is malformed or too big. Nothing crashes or hangs, the
// user reads what went wrong, and a save that can be tried again loses no step.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/e2e/backend_faults.h"
#include "tests/e2e/capture_road.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/support/eventually.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;
using dev_backend::BackendFunction;
using dev_backend::FunctionAnswer;

constexpr const char* nothing_uploaded_text =
    "No screenshots could be uploaded. Check your network connection and try again.";

struct UploadFault {
  const char* name;
  FunctionAnswer answer;  // Normal: the back end is down
};
void PrintTo(const UploadFault& fault, std::ostream* out) { *out << fault.name; }

class UploadFaults : public BackendFaults, public testing::WithParamInterface<UploadFault> {};

// A step whose image could not be uploaded after its retry is left out; with none uploaded there is
// no guide, and the capture is over: the save page stays, counting no steps.
TEST_P(UploadFaults, WithNoImageUploadedTheSaveSaysSoAndCreatesNoGuide) {
  if (GetParam().answer == FunctionAnswer::Normal)
    take_backend_down();
  else
    desktop->backend().set_function_answer(BackendFunction::UploadImage, GetParam().answer);
  record_two_steps_and_save(Uploads::NotAwaited);
  EXPECT_EQ(wait_for_notice(nothing_uploaded_text), nothing_uploaded_text);
  EXPECT_TRUE(eventually([&] { return shown_text(desktop->page(), step_count_text(0)).has_value(); }, page_limit))
      << desktop->page().describe();
  EXPECT_TRUE(guide_files(desktop->backend_data()).empty());
  EXPECT_FALSE(desktop->program().wait_exit(0ms)) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(EveryUpload, UploadFaults,
                         testing::Values(UploadFault{"BackEndDown", FunctionAnswer::Normal},
                                         UploadFault{"ServerError", FunctionAnswer::ServerError},
                                         UploadFault{"MalformedBody", FunctionAnswer::MalformedBody},
                                         UploadFault{"HugeBody", FunctionAnswer::HugeBody}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct CreationFault {
  const char* name;
  FunctionAnswer answer;
  const char* shown;  // what the notice starts with
};
void PrintTo(const CreationFault& fault, std::ostream* out) { *out << fault.name; }

class CreationFaults : public BackendFaults, public testing::WithParamInterface<CreationFault> {};

// The guide's creation fails after every image was uploaded: the user reads why, the capture waits to
// be saved again with every step, and the next "Create guide" makes the whole guide.
TEST_P(CreationFaults, TheCaptureStaysSavableAndTheNextSaveHasEveryStep) {
  desktop->backend().set_function_answer(BackendFunction::CreateGuide, GetParam().answer);
  record_two_steps_and_save(Uploads::Awaited);
  const std::string shown = wait_for_notice(GetParam().shown);
  EXPECT_TRUE(shown.starts_with(GetParam().shown)) << shown;
  ASSERT_TRUE(eventually([&] { return desktop->page().find("push button", "Create guide").has_value(); }, page_limit))
      << desktop->page().describe();
  EXPECT_TRUE(shown_text(desktop->page(), step_count_text(2))) << desktop->page().describe();
  EXPECT_TRUE(guide_files(desktop->backend_data()).empty());

  desktop->backend().set_function_answer(BackendFunction::CreateGuide, FunctionAnswer::Normal);
  ASSERT_TRUE(press_button(desktop->page(), "Create guide"));
  auto guide = wait_for_guide(desktop->backend_data(), page_limit);
  ASSERT_TRUE(guide) << guide.error().message;
  EXPECT_EQ(guide->title, guide_title);
  ASSERT_EQ(guide->steps.size(), 2u);
  for (const auto& step : guide->steps) EXPECT_TRUE(std::filesystem::exists(step.image_file)) << step.image_address;
  expect_no_overlays(*guide);
}

INSTANTIATE_TEST_SUITE_P(
    GuideCreation, CreationFaults,
    testing::Values(CreationFault{"ServerError", FunctionAnswer::ServerError,
                                  "Request failed with status 503 Service Unavailable: {\"error\":\"unavailable\"}"},
                    CreationFault{"MalformedBody", FunctionAnswer::MalformedBody, "error decoding response body: "},
                    CreationFault{"HugeBody", FunctionAnswer::HugeBody,
                                  "the response body is larger than 16777216 bytes"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Down when the guide is to be made: the user reads the connection's failure, and the capture with its
// steps waits to be saved again.
TEST_F(BackendFaults, DownAtTheSaveTheCaptureStaysSavable) {
  record_two_steps_and_save(Uploads::Awaited, [&] { take_backend_down(); });
  wait_for_notice("Couldn't connect to server");
  EXPECT_TRUE(eventually([&] { return desktop->page().find("push button", "Create guide").has_value(); }, page_limit))
      << desktop->page().describe();
  EXPECT_TRUE(shown_text(desktop->page(), step_count_text(2))) << desktop->page().describe();
  EXPECT_FALSE(desktop->program().wait_exit(0ms)) << "the program ended";
}

// Stalled for less than the time-outs while the steps are taken and the save begins: the save waits
// for the uploads, and once the back end answers again every step is in the guide.
TEST_F(BackendFaults, UploadsHeldUpByAStallAreAllInTheGuideOnceTheBackEndAnswers) {
  desktop->backend().set_stalled(true);
  std::size_t steps = 0;
  record_two_steps_and_save(Uploads::NotAwaited, {}, &steps);
  EXPECT_TRUE(guide_files(desktop->backend_data()).empty());
  desktop->backend().set_stalled(false);
  auto guide = wait_for_guide(desktop->backend_data(), page_limit);
  ASSERT_TRUE(guide) << guide.error().message;
  EXPECT_GE(steps, 2u);
  ASSERT_EQ(guide->steps.size(), steps);
  for (const auto& step : guide->steps) EXPECT_TRUE(std::filesystem::exists(step.image_file)) << step.image_address;
  expect_no_overlays(*guide);
}

}  // namespace
}  // namespace tarnwick::test
