#pragma once
// The base of the whole-program tests whose back end fails or stalls while a capture is recorded and
// saved: a two-step capture on the fixture application sent to be saved, the back end taken down, and
// the notices and counts the user reads on the program's page. One test thread.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/capture_road.h"
#include "tests/e2e/signed_in_test.h"
#include "tests/support/eventually.h"

namespace tarnwick::test {

class BackendFaults : public SignedInWithFixtureTest {
 protected:
  static constexpr const char* guide_title = "A guide through faults";

  // Whether each click waits until the back end holds its image.
  enum class Uploads { Awaited, NotAwaited };

  // The text of the first showing element that starts with `prefix`.
  static std::optional<std::string> shown_text(const PageReader& page, std::string_view prefix) {
    for (const PageElement& element : page.elements()) {
      if (!element.showing) continue;
      if (element.text.starts_with(prefix)) return element.text;
      if (element.name.starts_with(prefix)) return element.name;
    }
    return std::nullopt;
  }

  // A full-display capture in `road` with two steps (or more, see CaptureRoad::click_step_without_upload)
  // on the fixture's controls.
  void record_two_steps(Uploads uploads) {
    road.emplace(*desktop);
    auto capturing = road->start_full_display();
    ASSERT_TRUE(capturing) << capturing.error().message;
    for (const char* control : {"button", "checkbox"}) {
      auto box = fixture->control(control);
      ASSERT_TRUE(box) << control;
      auto clicked = uploads == Uploads::Awaited ? road->click_step(box->center_x(), box->center_y())
                                                 : road->click_step_without_upload(box->center_x(), box->center_y());
      ASSERT_TRUE(clicked) << clicked.error().message;
    }
  }

  // Two steps as above, then Super+Alt+4 and "Create guide"; `steps` is how many. `before_save` runs
  // before Super+Alt+4, `on_save_page` once the save page counts the steps.
  void record_two_steps_and_save(Uploads uploads, const std::function<void()>& before_save = {},
                                 std::size_t* steps = nullptr, const std::function<void()>& on_save_page = {}) {
    record_two_steps(uploads);
    if (HasFatalFailure()) return;
    if (before_save) before_save();
    if (steps) *steps = road->steps();
    auto asked = road->ask_to_save();
    ASSERT_TRUE(asked) << asked.error().message;
    if (on_save_page) on_save_page();
    auto sent = road->create_guide(guide_title);
    ASSERT_TRUE(sent) << sent.error().message;
  }

  // The guide that the capture above became, as its reader sees it: none of our overlays in its images.
  void expect_no_overlays(const GuideOnBackend& guide) {
    ASSERT_TRUE(road);
    auto clean = road->check_no_overlays(guide);
    EXPECT_TRUE(clean) << clean.error().message;
  }

  std::optional<CaptureRoad> road;

  // Stops the back end and waits until it has closed the connections it kept open, so that nothing
  // answers any more.
  void take_backend_down() {
    desktop->backend().stop();
    desktop->backend().wait();
  }

  // Waits for the notice that starts with `prefix`; answers its whole text.
  std::string wait_for_notice(std::string_view prefix, std::chrono::milliseconds limit = page_limit) {
    std::optional<std::string> text;
    EXPECT_TRUE(eventually([&] { return (text = shown_text(desktop->page(), prefix)).has_value(); }, limit))
        << "no \"" << prefix << "\" on the page:\n"
        << desktop->page().describe();
    // What the user read, kept in the test report.
    RecordProperty("notice", text.value_or(""));
    return text.value_or("");
  }
};

}  // namespace tarnwick::test
