#include "session/capture_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "overlay/countdown.h"
#include "overlay/overlay_slots.h"
#include "session/worker_aside.h"
#include "tests/session/recorder_fixture.h"

namespace tarnwick::session {
namespace {

using namespace std::chrono_literals;
using system::fake::FakeWindowList;
using testing::RecorderTest;

constexpr std::int32_t app_pid = 4242;

// 0xAABBGGRR, as the fake screen paints.
std::uint32_t pixel_of(const system::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * image.width + x) * 4;
  std::uint32_t pixel = 0;
  for (int channel = 0; channel < 4; ++channel) pixel |= std::uint32_t{image.pixels[at + channel]} << (8 * channel);
  return pixel;
}

class CaptureWorker : public RecorderTest {
 public:
  CaptureWorker() {
    // One normal window of another application over the whole display, with a labelled button.
    fakes.windows->set_windows({FakeWindowList::window(7, app_pid, {0, 0, 1920, 1080})});
    auto& window = fakes.accessibility->application(app_pid).add_child("AXWindow").frame({0, 0, 1920, 1080});
    window.add_child("AXButton").title("Save").frame({0, 0, 1920, 1080});
  }

  // Starts a capture and moves past its hold-off.
  void start(geometry::CaptureTarget target = geometry::DisplayTarget{1}) {
    auto started = recorder->start(target);
    ASSERT_TRUE(started) << started.error().message;
    hold_off_end = clock.now() + 3s;
    clock.advance(3s);
    overlay::hide_countdown(overlay_threads.overlays());  // its page would have ended it by now
  }
  bool click(double x, double y, std::optional<core::MonotonicInstant> at = std::nullopt) {
    return handle_click(
        recorder, {x, y, at.value_or(clock.now())}, [this](UploadJob job) { jobs.push_back(std::move(job)); }, asides);
  }
  std::size_t step_count() { return recorder->snapshot().steps.size(); }
  std::string last_text() { return recorder->snapshot().steps.back().description; }

  core::MonotonicInstant hold_off_end;
  std::vector<UploadJob> jobs;
  WorkerAsides asides;
};

TEST_F(CaptureWorker, AdmissionEdges) {
  struct Case {
    const char* name;
    bool after_a_step;     // a step at (100, 100), 1 s after the hold-off's end
    core::Duration stamp;  // from the hold-off's end, or from that step
    double x, y;
    bool becomes_step;
  };
  const Case cases[] = {
      {"stamped at the hold-off's end", false, 0ns, 100, 100, true},
      {"1 ns before it", false, -1ns, 100, 100, false},
      {"0.4 s and 12 points after a step", true, 400ms, 112, 100, false},
      {"0.4 s and 12.5 points after a step", true, 400ms, 112.5, 100, true},
      {"0.5 s and 1 point after a step", true, 500ms, 101, 100, true},
      {"stamped before the step, 1 point away", true, -1ms, 101, 100, false},
      {"stamped before the step, 13 points away", true, -1ms, 100, 113, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    start();
    core::MonotonicInstant from = hold_off_end;
    if (c.after_a_step) {
      from += 1s;
      ASSERT_TRUE(click(100, 100, from));
    }
    const std::size_t before = step_count();
    EXPECT_EQ(click(c.x, c.y, from + c.stamp), c.becomes_step);
    EXPECT_EQ(step_count(), before + (c.becomes_step ? 1 : 0));
  }
}

TEST_F(CaptureWorker, RegionEdgesAndOverlap) {
  struct Case {
    const char* name;
    geometry::Rect region;
    double x, y;
    bool becomes_step;
  };
  const Case cases[] = {
      {"left edge is inside", {100, 100, 400, 300}, 100, 200, true},
      {"top edge is inside", {100, 100, 400, 300}, 200, 100, true},
      {"right edge is outside", {100, 100, 400, 300}, 500, 200, false},
      {"bottom edge is outside", {100, 100, 400, 300}, 200, 400, false},
      {"1.5 points onto the display", {1918.5, 100, 400, 300}, 1919, 200, false},
      {"2 points onto the display", {1918, 100, 400, 300}, 1919, 200, true},
      {"edges on half points", {0.5, 0.5, 1919.5, 1079.5}, 1919.9, 1079.9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    start(geometry::RegionTarget{1, c.region});
    EXPECT_EQ(click(c.x, c.y), c.becomes_step);
  }
}

TEST_F(CaptureWorker, CaptureAreaRoundsTheEdgesThenTakesTheSize) {
  const geometry::Rect display{0, 0, 1920, 1080};
  struct Case {
    geometry::Rect region;
    std::optional<CaptureArea> area;
  };
  const Case cases[] = {
      {{100, 100, 400, 300}, CaptureArea{100, 100, 400, 300}},
      {{0.5, 0, 1919.5, 1080}, CaptureArea{1, 0, 1919, 1080}},  // rounding the size too would reach 1921
      {{-50, 10, 300, 200}, CaptureArea{0, 10, 250, 200}},      // cut at the display's edge
      {{100.4, 100.6, 10.2, 10.2}, CaptureArea{100, 101, 11, 10}},
      {{1918.5, 0, 400, 300}, std::nullopt},
      {{0, 1079, 400, 300}, std::nullopt},
      {{0, 0, 1.9, 1080}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.region.x << "," << c.region.y << " " << c.region.w << "x" << c.region.h);
    EXPECT_EQ(capture_area_within(c.region, display), c.area);
  }
}

TEST_F(CaptureWorker, GrabsTheTargetAndHandsOnTheUpload) {
  start();
  const int reads = fakes.displays->reads();
  const int walk_reads = fakes.windows->own_display_readings();
  ASSERT_TRUE(click(300, 200));
  EXPECT_EQ(fakes.displays->reads(), reads + 1) << "every question of one click answered by one reading";
  EXPECT_EQ(fakes.windows->own_display_readings(), walk_reads) << "the window walk read the displays again";
  ASSERT_EQ(fakes.capture->requests().size(), 1u);
  EXPECT_EQ(fakes.capture->requests()[0], (system::PixelRect{0, 0, 1920, 1080})) << "the whole display";
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].description, "Click on 'Save'");
  EXPECT_EQ(jobs[0].index, 0u);
  EXPECT_EQ(jobs[0].session_id, recorder->admit_click({1, 1, clock.now() + 1s})->session_id);
  EXPECT_EQ(jobs[0].action_id.size(), 36u);
  EXPECT_EQ(jobs[0].screenshot.width, 1920u);
  EXPECT_EQ(jobs[0].recorder, recorder);
  EXPECT_EQ(last_state_phase(), "recording");
  EXPECT_EQ(events.back().payload["stepCount"], 1);

  // A window reaching past the display's left edge: the grab starts at the edge, the click point stays
  // relative to the window's own corner.
  fakes.windows->set_windows({FakeWindowList::window(9, app_pid, {-50, 10, 300, 200})});
  recorder->reset();
  start(geometry::WindowTarget{9, {}});
  const int window_reads = fakes.windows->own_display_readings();
  ASSERT_TRUE(click(10, 20));
  EXPECT_EQ(fakes.windows->own_display_readings(), window_reads) << "the window's bounds read the displays again";
  EXPECT_EQ(fakes.capture->requests().back(), (system::PixelRect{0, 10, 250, 200}));
  EXPECT_EQ(jobs.back().x, 60);
  EXPECT_EQ(jobs.back().y, 10);
}

TEST_F(CaptureWorker, OwnWindowsAreDroppedExceptTheBorder) {
  start();
  test.open("main");
  auto main = test.backend->window("main");
  main->position = {100, 100};
  main->size = {400, 600};
  main->visible = true;
  EXPECT_FALSE(click(200, 200)) << "on the visible main window";
  main->visible = false;
  EXPECT_TRUE(click(200, 200)) << "the main window is hidden";

  test.open("border");
  auto border = test.backend->window("border");
  border->position = {0, 0};
  border->size = {1920, 1080};
  border->visible = true;
  clock.advance(1s);
  EXPECT_TRUE(click(700, 700)) << "the border lets clicks through";

  // A window of this process in the window list ends the walk and drops the click.
  auto own = FakeWindowList::window(11, 1, {600, 600, 200, 200});
  own.own_window = true;
  fakes.windows->set_windows({own, FakeWindowList::window(7, app_pid, {0, 0, 1920, 1080})});
  clock.advance(1s);
  EXPECT_FALSE(click(650, 650));
  clock.advance(1s);
  EXPECT_TRUE(click(100, 100)) << "beside it";
}

TEST_F(CaptureWorker, TheBorderIsLeftOutOfTheScreenshotAndTheWalk) {
  start();
  // The border as the X server lists it: a window of this process over the click, with its badge.
  constexpr std::uint32_t border_id = 77;
  auto border = FakeWindowList::window(border_id, 1, {0, 0, 1920, 1080});
  border.own_window = true;
  fakes.windows->set_windows({border, FakeWindowList::window(7, app_pid, {0, 0, 1920, 1080})});
  fakes.capture->show_window(border_id, {250, 150, 100, 100}, 0xff0000ffu);
  overlay::border_window_number().store(border_id);

  ASSERT_TRUE(click(300, 200)) << "the walk passes over the border to the window beneath";
  EXPECT_EQ(last_text(), "Click on 'Save'");
  // The countdown's window too, which this capture's start opened and closed.
  ASSERT_NE(overlay::countdown_window().get().window_number, 0);
  EXPECT_EQ(fakes.capture->last_left_out(),
            (std::vector<std::uint64_t>{border_id, std::uint64_t(overlay::countdown_window().get().window_number)}));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(pixel_of(jobs[0].screenshot, 300, 200), system::fake::FakeScreenCapture::pixel_at(300, 200))
      << "the badge is painted over";

  // Without the border's number our window under the click is not passed over: the click is dropped.
  overlay::border_window_number().store(0);
  clock.advance(1s);
  EXPECT_FALSE(click(600, 600));
}

// The countdown ends as the hold-off does. Closed in the toolkit, its window lingers on the X server
// until the close reaches it: a click taken then must not have the countdown in its screenshot.
TEST_F(CaptureWorker, ACountdownOnItsWayOutIsLeftOutOfTheFirstStep) {
  start();
  const auto countdown_id = static_cast<std::uint64_t>(overlay::countdown_window().get().window_number);
  ASSERT_NE(countdown_id, 0u) << "the countdown window's id was not kept";
  fakes.capture->show_window(countdown_id, {0, 0, 1920, 1080}, 0xc0120a10u);

  ASSERT_TRUE(click(300, 200));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(pixel_of(jobs[0].screenshot, 300, 200), system::fake::FakeScreenCapture::pixel_at(300, 200))
      << "the countdown shows in the step";
}

// Closed, the countdown can still show until a compositing manager draws its place again: the steps
// of the next moments paint that place over too.
TEST_F(CaptureWorker, TheCountdownsPlaceIsPaintedOverForAWhileAfterItCloses) {
  start(geometry::RegionTarget{1, {100, 100, 400, 300}});
  core::ManualClock& overlay_clock = overlay_threads.clock();
  const struct {
    const char* name;
    core::Duration since_the_close;
    std::vector<system::PixelRect> vacated;
  } cases[] = {
      {"at once", 0ms, {{100, 100, 400, 300}}},
      {"just before the countdown has gone for good", overlay::closed_countdown_linger - 1ms, {{100, 100, 400, 300}}},
      {"then", overlay::closed_countdown_linger, {}}};
  const core::MonotonicInstant closed_at = overlay_clock.now();
  double x = 150;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    overlay_clock.advance(closed_at + c.since_the_close - overlay_clock.now());
    clock.advance(1s);
    ASSERT_TRUE(click(x += 40, 200));
    EXPECT_EQ(fakes.capture->last_vacated(), c.vacated);
  }
}

// A worker busy with earlier clicks reads a click late: one made while the countdown covered its place
// was made on our window, though the countdown has closed by the time it is read.
TEST_F(CaptureWorker, AClickMadeOnTheCountdownIsOursThoughReadAfterItClosed) {
  auto started = recorder->start(geometry::RegionTarget{1, {100, 100, 400, 300}});
  ASSERT_TRUE(started) << started.error().message;
  clock.advance(4s);  // past the hold-off, the countdown still up
  core::ManualClock& overlay_clock = overlay_threads.clock();
  overlay_clock.advance(clock.now() - overlay_clock.now());  // the program's overlays and clicks share a clock
  const core::MonotonicInstant while_it_showed = clock.now() - 1ms;
  const core::MonotonicInstant as_it_closed = clock.now();
  overlay::hide_countdown(overlay_threads.overlays());
  clock.advance(2s);

  EXPECT_FALSE(click(200, 200, while_it_showed));
  EXPECT_EQ(step_count(), 0u);
  EXPECT_TRUE(click(200, 200, as_it_closed));
  EXPECT_EQ(step_count(), 1u);
}

// The countdown can close while a click made on it is on its way: after the click was read, before
// our windows are asked about. The click stays ours.
TEST_F(CaptureWorker, AClickOnTheCountdownThatClosesDuringItsScreenshotIsOurs) {
  auto started = recorder->start(geometry::RegionTarget{1, {100, 100, 400, 300}});
  ASSERT_TRUE(started) << started.error().message;
  clock.advance(4s);  // past the hold-off, the countdown still up
  core::ManualClock& overlay_clock = overlay_threads.clock();
  overlay_clock.advance(clock.now() - overlay_clock.now());
  const core::MonotonicInstant while_it_showed = clock.now();
  clock.advance(1ms);
  overlay_clock.advance(1ms);
  fakes.capture->set_after_grab([&] {
    overlay::hide_countdown(overlay_threads.overlays());
    fakes.capture->set_after_grab({});
  });

  EXPECT_FALSE(click(200, 200, while_it_showed));
  EXPECT_EQ(step_count(), 0u);
}

TEST_F(CaptureWorker, WithoutAccessibilityEveryStepReadsClickHere) {
  start();
  fakes.permissions->set_accessibility(false);
  ASSERT_TRUE(click(100, 100));
  EXPECT_EQ(last_text(), "Click here");

  auto own = FakeWindowList::window(11, 1, {600, 600, 200, 200});
  own.own_window = true;
  fakes.windows->set_windows({own});
  clock.advance(1s);
  EXPECT_FALSE(click(650, 650)) << "the frontmost window is the program's";
}

TEST_F(CaptureWorker, AnApplicationWithoutLabelsIsSwitchedOnAndAskedTwiceMore) {
  constexpr std::int32_t quiet_pid = 5151;
  fakes.windows->set_windows({FakeWindowList::window(8, quiet_pid, {0, 0, 1920, 1080})});
  auto& window = fakes.accessibility->application(quiet_pid).add_child("AXWindow").frame({0, 0, 1920, 1080});
  fakes.accessibility->set_toolkit_accessibility(false);
  start();

  ASSERT_TRUE(click(100, 100));
  EXPECT_EQ(last_text(), "Click here");
  EXPECT_EQ(clock.sleeps, (std::vector<core::Duration>{250ms, 450ms}));

  clock.advance(1s);
  ASSERT_TRUE(click(500, 500));
  EXPECT_EQ(clock.sleeps.size(), 2u) << "the same application is not retried in this capture";

  // After a reset the application is switched on again; its tree appears during the first wait.
  recorder->reset();
  clock.sleeps.clear();
  start();
  clock.on_sleep = [&](core::Duration) { window.add_child("AXButton").title("Send").frame({0, 0, 1920, 1080}); };
  ASSERT_TRUE(click(100, 100));
  EXPECT_EQ(last_text(), "Click on 'Send'");
  EXPECT_EQ(clock.sleeps, (std::vector<core::Duration>{250ms}));
}

TEST_F(CaptureWorker, PanelsWithoutLabelsHandTheClickToTheWindowBeneath) {
  constexpr std::int32_t panel_pid = 6161;
  fakes.windows->set_windows(
      {FakeWindowList::window(12, panel_pid, {0, 0, 1920, 40}, "panel", system::window_layer::dock),
       FakeWindowList::window(7, app_pid, {0, 0, 1920, 1080})});
  fakes.accessibility->application(panel_pid).add_child("AXWindow").frame({0, 0, 1920, 40});
  start();
  ASSERT_TRUE(click(100, 20));
  EXPECT_EQ(last_text(), "Click on 'Save'");
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(CaptureWorker, AnOpenMenuIsAskedWithinItsOwnWindow) {
  // The application's File menu is open over its tab bar, in a popup window of its own.
  constexpr std::uint32_t menu_window = 21;
  fakes.windows->set_windows(
      {FakeWindowList::window(menu_window, app_pid, {100, 30, 160, 80}, "menu", system::window_layer::popup),
       FakeWindowList::window(7, app_pid, {0, 0, 1920, 1080})});
  auto& application = fakes.accessibility->application(app_pid);
  auto& main_window = application.add_child("AXWindow").frame({0, 0, 1920, 1080});
  main_window.add_child("AXTab").title("General").frame({100, 40, 120, 30});
  auto& export_item = main_window.add_child("AXMenuBarItem")
                          .title("File")
                          .frame({100, 0, 60, 30})
                          .add_child("AXMenuItem")
                          .title("Export")
                          .frame({100, 40, 160, 30});
  fakes.accessibility->set_hit_in_window(app_pid, menu_window, &export_item);
  start();
  ASSERT_TRUE(click(150, 50));
  EXPECT_EQ(last_text(), "Click on 'Export' menu");
}

TEST_F(CaptureWorker, ClicksOnOurTrayIconInTheHostAreOurOwn) {
  // The tray host (another process) draws our icon in its panel and our menu in a popup.
  constexpr std::int32_t host_pid = 7171;
  ASSERT_TRUE(framework::tray_by_id(app, tray_id)->set_tooltip("Tarnwick Desktop"));
  fakes.windows->set_windows(
      {FakeWindowList::window(14, host_pid, {1000, 500, 200, 100}, "panel", system::window_layer::popup),
       FakeWindowList::window(13, host_pid, {0, 0, 1920, 40}, "panel", system::window_layer::dock),
       FakeWindowList::window(7, app_pid, {0, 0, 1920, 1080})});
  auto& host = fakes.accessibility->application(host_pid);
  auto& panel = host.add_child("AXWindow").frame({0, 0, 1920, 40});
  panel.add_child("AXButton").title("Tarnwick Desktop").frame({1800, 0, 40, 40});
  panel.add_child("AXButton").title("Network").frame({1700, 0, 40, 40});
  host.add_child("AXMenu")
      .frame({1000, 500, 200, 100})
      .add_child("AXMenuItem")
      .title("Pause Capture")
      .frame({1000, 500, 200, 30});
  start();
  EXPECT_FALSE(click(1820, 20)) << "our icon in the panel";
  EXPECT_FALSE(click(1100, 510)) << "an item of our open menu";
  EXPECT_TRUE(click(1720, 20)) << "another panel item";
  EXPECT_EQ(last_text(), "Click on 'Network'");

  // The same name in an ordinary window is an ordinary click.
  auto& page = fakes.accessibility->application(app_pid).add_child("AXWindow").frame({0, 0, 1920, 1080});
  page.add_child("AXButton").title("Tarnwick Desktop").frame({300, 300, 100, 100});
  clock.advance(1s);
  EXPECT_TRUE(click(350, 350));
  EXPECT_EQ(last_text(), "Click on 'Tarnwick Desktop'");
}

TEST_F(CaptureWorker, TheSecondLookKeepsTheStepToItsCapture) {
  struct Case {
    const char* name;
    std::function<void(CaptureWorker&)> meanwhile;
    bool becomes_step;
    RecorderPhase phase_after;
  };
  const Case cases[] = {
      {"discarded", [](CaptureWorker& t) { t.recorder->reset(); }, false, RecorderPhase::Idle},
      {"a new capture started",
       [](CaptureWorker& t) {
         t.recorder->reset();
         ASSERT_TRUE(t.recorder->start(geometry::DisplayTarget{1}));
       },
       false, RecorderPhase::Recording},
      {"paused", [](CaptureWorker& t) { t.recorder->pause(); }, false, RecorderPhase::Paused},
      {"a save requested after the click",
       [](CaptureWorker& t) {
         t.clock.advance(1ms);
         t.recorder->request_save();
       },
       true, RecorderPhase::PendingSave},
  };
  constexpr std::int32_t quiet_pid = 5151;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock.on_sleep = nullptr;
    recorder->reset();
    jobs.clear();
    // An unlabelled application makes the worker wait, and the change happens during the wait.
    fakes.windows->set_windows({FakeWindowList::window(7, app_pid, {0, 0, 1920, 1080})});
    start();
    ASSERT_TRUE(click(100, 100));  // the save request needs a step
    fakes.windows->set_windows({FakeWindowList::window(8, quiet_pid, {0, 0, 1920, 1080})});
    fakes.accessibility->application(quiet_pid);
    fakes.accessibility->set_toolkit_accessibility(false);
    bool changed = false;
    clock.on_sleep = [&](core::Duration) {
      if (!std::exchange(changed, true)) c.meanwhile(*this);
    };
    clock.advance(1s);
    EXPECT_EQ(click(500, 500), c.becomes_step);
    EXPECT_TRUE(changed);
    EXPECT_EQ(jobs.size(), c.becomes_step ? 2u : 1u) << "no upload for a dropped click";
    EXPECT_EQ(recorder->snapshot().phase, c.phase_after);
  }
  clock.on_sleep = nullptr;
}

TEST_F(CaptureWorker, The500thStepAsksForTheSave) {
  start();
  for (int i = 0; i < 499; ++i) record_step(i % 2 ? 100 : 900, 100, "step");
  events.clear();
  clock.advance(1s);
  ASSERT_TRUE(click(500, 500));
  EXPECT_EQ(recorder->snapshot().phase, RecorderPhase::PendingSave);
  EXPECT_EQ(recorder->snapshot().step_count, 500u);
  EXPECT_EQ(event_names(), (std::vector<std::string>{"app:state", "app:save-requested", "app:state"}));
}

TEST_F(CaptureWorker, FailuresOnTheWayDropTheClickAndLeaveNoTrace) {
  struct Case {
    const char* name;
    std::function<void(CaptureWorker&)> break_it;
  };
  const Case cases[] = {
      {"the display is gone", [](CaptureWorker& t) { t.fakes.displays->set_displays({}); }},
      {"the grab fails", [](CaptureWorker& t) { t.fakes.capture->set_failure(core::Error("refused")); }},
      {"its pixels cannot be finished",
       [](CaptureWorker& t) { t.fakes.capture->set_finish_failure(core::Error("repaint refused")); }},
      {"no random ids", [](CaptureWorker& t) { t.crypto->fail = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->reset();
    fakes.displays->set_displays({system::fake::FakeDisplayProvider::display(1, {0, 0, 1920, 1080}, 1.0, true)});
    fakes.capture->set_failure(std::nullopt);
    fakes.capture->set_finish_failure(std::nullopt);
    crypto->fail = false;
    start();
    ASSERT_TRUE(click(100, 100));
    c.break_it(*this);
    events.clear();
    clock.advance(100ms);
    EXPECT_FALSE(click(300, 300));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(step_count(), 1u);
  }
  // The failed click did not become the last one: a click beside it right away still counts.
  crypto->fail = false;
  EXPECT_TRUE(click(301, 300));
}

TEST_F(CaptureWorker, TheThreadDrainsTheChannelInOrder) {
  start();
  auto [sender, receiver] = core::make_channel<listener::ClickEvent>();
  sender.send({100, 100, clock.now()});
  sender.send({900, 900, clock.now()});
  { auto gone = std::move(sender); }
  // On this thread (the main thread) the publications run inline.
  run_capture_worker(std::move(receiver), recorder, [this](UploadJob job) { jobs.push_back(std::move(job)); });
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].index, 1u);
}

// The first click after the countdown repaints a whole display on the aside thread: that thread is
// readied for the largest display (by pixels, not points) before any click, and the grabs warmed
// are of that display too.
TEST_F(CaptureWorker, PreparingReadiesTheAsideThreadToRepaintTheLargestDisplay) {
  using system::fake::FakeDisplayProvider;
  // The second has fewer points but more pixels; both fit the fake screen's root.
  fakes.displays->set_displays({FakeDisplayProvider::display(1, {960, 0, 960, 1080}, 1.0, true),
                                FakeDisplayProvider::display(2, {0, 0, 960, 540}, 2.0)});
  const system::PixelRect largest{0, 0, 1920, 1080};
  prepare_capture_worker(recorder->services(), asides);

  const std::thread::id aside_thread = asides.screenshot.run([] { return std::this_thread::get_id(); }).get();
  const auto prepared = fakes.capture->repaint_preparations();
  ASSERT_FALSE(prepared.empty());
  for (const auto& preparation : prepared) {
    EXPECT_EQ(preparation.area, largest);
    EXPECT_EQ(preparation.thread, aside_thread) << "prepared where the repaints run";
  }
  ASSERT_FALSE(fakes.capture->requests().empty());
  for (const system::PixelRect& request : fakes.capture->requests()) EXPECT_EQ(request, largest);
}

}  // namespace
}  // namespace tarnwick::session
