// A display capture over the real click monitor, window list, screen grab and accessibility: clicks
// injected with xdotool on the fixture app's controls must become steps with the controls' texts, in
// order, each with a screenshot of the display.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "auth/account.h"
#include "core/channel.h"
#include "core/manual_clock.h"
#include "core/thread.h"
#include "description/element_description.h"
#include "listener/click_monitor.h"
#include "overlay/countdown.h"
#include "session/capture_worker.h"
#include "session/recorder.h"
#include "system/click_source.h"
#include "system/display_provider.h"
#include "system/linux/atspi_accessibility.h"
#include "system/linux/linux_services.h"
#include "system/linux/xrecord_click_source.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/overlay/parked_overlay_threads.h"
#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::session {
namespace {

using namespace std::chrono_literals;

void xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(CaptureFlowX11, ClicksOnTheFixtureBecomeStepsInOrder) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  auto fixture = test::launch_fixture_app();
  ASSERT_TRUE(fixture) << fixture.error().message;

  // The manual clock stamps the clicks and holds the Recorder's marks, so the start's hold-off is
  // passed by moving it rather than by waiting. A press is stamped its real age before the clock's
  // reading, so the clock is moved well past the hold-off.
  core::ManualClock clock;
  system::Services services = system::linux_impl::make_linux_services();
  // The accessibility helper of the build, not one beside this test's executable.
  services.accessibility = std::make_shared<system::linux_impl::AtspiAccessibility>(TARNWICK_ACCESSIBILITY_HELPER);
  auto account = std::make_shared<auth::Account>(auth::AccountServices::from(services, clock));
  account->current_session().install(auth::AuthSession{});
  auto app_under_test = framework::bridge_testing::BridgeApp::build();
  const overlay::testing::ParkedOverlayThreads overlay_threads(app_under_test.handle(), services.windows);
  auto recorder =
      std::make_shared<Recorder>(CaptureServices::from(services, clock, account), overlay_threads.overlays());

  auto displays = services.displays->list_displays();
  ASSERT_TRUE(displays && !displays->empty());
  // The Recorder asks the desktop's own click source whether clicks can be recorded; the presses come
  // through the test's source below, which goes first on every way out of the test.
  ASSERT_TRUE(services.clicks->start([](const system::ClickPress&) {}));
  auto started = recorder->start(geometry::DisplayTarget{displays->front().id});
  ASSERT_TRUE(started) << started.error().message;
  clock.advance(1min);
  overlay::hide_countdown(overlay_threads.overlays());  // its page would have ended it by now

  std::mutex jobs_mutex;
  std::vector<UploadJob> jobs;  // Guarded by jobs_mutex.
  auto job_count = [&] {
    std::lock_guard lock(jobs_mutex);
    return jobs.size();
  };
  auto [sender, receiver] = core::make_channel<listener::ClickEvent>();
  auto clicks = std::make_shared<core::Receiver<listener::ClickEvent>>(std::move(receiver));
  auto worker = core::spawn_thread("capture-worker", [&, clicks] {
    run_capture_worker(std::move(*clicks), recorder, [&](UploadJob job) {
      std::lock_guard lock(jobs_mutex);
      jobs.push_back(std::move(job));
    });
  });
  ASSERT_TRUE(worker);
  // Declared after the worker, so it goes first on every way out of the test: its handler holds the
  // only sender, so the channel closes and the worker's thread ends before it is joined.
  auto source = std::make_unique<system::linux_impl::XRecordClickSource>();
  auto monitor = listener::install_click_monitor(*source, clock, std::move(sender));
  ASSERT_TRUE(monitor) << monitor.error().message;

  struct Step {
    const char* control;
    const char* text;
  };
  const Step steps[] = {
      {"button", "Click on 'Save report'"},
      {"checkbox", "Toggle 'Remember me'"},
      {"entry", "Click on the 'Email' field"},
  };
  // The fixture registers with the accessibility bus a moment after its window shows; the worker's own
  // retries run on the manual clock and so do not wait for it.
  const auto first = *(*fixture)->control(steps[0].control);
  test::eventually(
      [&] {
        return description::describe_element_at(*services.accessibility, (*fixture)->pid(), first.center_x(),
                                                first.center_y())
                   .kind == description::ElementDescription::Kind::Text;
      },
      10s);
  for (const Step& step : steps) {
    auto box = (*fixture)->control(step.control);
    ASSERT_TRUE(box) << step.control;
    xdotool("mousemove " + std::to_string(box->center_x()) + " " + std::to_string(box->center_y()) + " click 1");
  }

  // The worker publishes through the main thread, which is this one: serve it until every step is in.
  test::eventually_serving([&] { app_under_test.backend->drain(); }, [&] { return job_count() >= std::size(steps); },
                           30s);
  app_under_test.backend->drain();
  const RecorderSnapshot snapshot = recorder->snapshot();
  ASSERT_EQ(snapshot.steps.size(), std::size(steps));
  for (std::size_t index = 0; index < std::size(steps); ++index) {
    SCOPED_TRACE(steps[index].control);
    EXPECT_EQ(snapshot.steps[index].index, index);
    EXPECT_EQ(snapshot.steps[index].description, steps[index].text);
  }
  {
    std::lock_guard lock(jobs_mutex);
    ASSERT_EQ(jobs.size(), std::size(steps));
    const auto button = *(*fixture)->control("button");
    EXPECT_EQ(jobs[0].x, button.center_x() - displays->front().bounds.x);
    EXPECT_EQ(jobs[0].screenshot.width, displays->front().pixels.w);
    EXPECT_EQ(jobs[0].screenshot.height, displays->front().pixels.h);
  }
  recorder->reset();
}

}  // namespace
}  // namespace tarnwick::session
