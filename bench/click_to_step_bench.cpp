// What one click costs a recording, from the click event to the step appended and "app:state"
// emitted: the capture worker's whole way (the screenshot of the display with our overlays painted
// over from what lies beneath, the window walk, the description of the fixture's control, the append
// and the publication), at 1920×1080 with the border of a display capture up, beside one `scrot`
// process per click in the same run. The capture is started by `Recorder::start` over the real desktop
// services; its countdown page never answers, so the watchdog brings the border up. The first click
// of the capture is timed on its own: until then the recorder's accessibility has asked nothing (the
// fixture's registration is awaited through another helper), as in a program that has just started.
// Uploads are not part of a step's cost and are dropped. Everything the benchmark starts ends before
// it exits.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "auth/account.h"
#include "bench/bench_app.h"
#include "bench/scrot_process.h"
#include "bench/set_up_once.h"
#include "core/clock.h"
#include "description/element_description.h"
#include "overlay/overlay_slots.h"
#include "overlay/overlays.h"
#include "session/capture_worker.h"
#include "session/recorder.h"
#include "session/worker_aside.h"
#include "system/click_source.h"
#include "system/display_provider.h"
#include "system/linux/atspi_accessibility.h"
#include "system/linux/linux_services.h"
#include "tests/support/spawned_process.h"

namespace {

using namespace tarnwick;
using namespace std::chrono_literals;

struct Control {
  const char* name;
  const char* text;  // the step text its click must get
  test::ScreenBox box;
};

class Recording {
 public:
  ~Recording() {
    if (recorder) recorder->reset();  // the overlays close and window contents are released
    recorder.reset();                 // its application handle goes before the application
    app.close();
  }

  // Publications seen so far.
  std::uint64_t published() {
    std::lock_guard guard(m_mutex);
    return m_published;
  }
  bool wait_published(std::uint64_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_published >= count; });
  }
  void count_publication() {
    std::lock_guard guard(m_mutex);
    ++m_published;
    m_changed.notify_all();
  }

  std::unique_ptr<test::SpawnedProcess> fixture;  // killed with the recording
  std::vector<Control> controls;
  std::size_t clicks = 0;     // made so far
  double first_click_ms = 0;  // the capture's first click, from the event to "app:state"
  system::Services services;
  std::shared_ptr<auth::Account> account;
  bench::BenchApp app;
  std::shared_ptr<session::Recorder> recorder;
  session::WorkerAsides asides;  // as the capture worker's

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::uint64_t m_published = 0;  // Guarded by m_mutex.
};

template <typename Condition>
bool poll_until(Condition condition, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// One click on the next control, timed from the event to the step's "app:state", in milliseconds.
core::Result<double> click_once(Recording& desk) {
  static const session::StartUpload drop_upload = [](session::UploadJob) {};
  // The controls take turns, so that no click is a repeat of the one before.
  const Control& control = desk.controls[desk.clicks++ % desk.controls.size()];
  const std::uint64_t published = desk.published();
  const auto started = std::chrono::steady_clock::now();
  const listener::ClickEvent click{static_cast<double>(control.box.center_x()),
                                   static_cast<double>(control.box.center_y()), desk.recorder->clock().now()};
  if (!session::handle_click(desk.recorder, click, drop_upload, desk.asides))
    return core::Error("the click did not become a step");
  if (!desk.wait_published(published + 1, 5000ms)) return core::Error("no \"app:state\" after the step");
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

core::Result<std::unique_ptr<Recording>> start_recording() {
  auto made = std::make_unique<Recording>();
  auto fixture = test::launch_fixture_app();
  if (!fixture) return core::Error("fixture app: " + fixture.error().message);
  made->fixture = std::move(*fixture);
  for (const auto& [name, text] :
       {std::pair{"button", "Click on 'Save report'"}, std::pair{"checkbox", "Toggle 'Remember me'"},
        std::pair{"entry", "Click on the 'Email' field"}}) {
    auto box = made->fixture->control(name);
    if (!box) return core::Error(std::string("the fixture has no ") + name);
    made->controls.push_back({name, text, *box});
  }

  made->services = system::linux_impl::make_linux_services();
  made->services.accessibility =
      std::make_shared<system::linux_impl::AtspiAccessibility>(TARNWICK_ACCESSIBILITY_HELPER);
  core::Clock& clock = core::system_clock();
  made->account = std::make_shared<auth::Account>(auth::AccountServices::from(made->services, clock));
  made->account->current_session().install(auth::AuthSession{});

  auto handle = made->app.open();
  if (!handle) return core::Error("the application did not start");
  Recording* recording = made.get();
  (void)handle->listen("app:state", [recording](const core::json::Value&) { recording->count_publication(); });
  made->recorder =
      std::make_shared<session::Recorder>(session::CaptureServices::from(made->services, clock, made->account),
                                          overlay::Overlays{*handle, clock, made->services.windows, nullptr});

  // The clicks go to the worker's code directly; the desktop's click source only has to run, since a
  // capture starts only with a working one.
  if (auto started = made->services.clicks->start([](const system::ClickPress&) {}); !started)
    return core::Error("click source: " + started.error().message);
  auto displays = made->services.displays->list_displays();
  if (!displays || displays->empty()) return core::Error("no display");
  if (auto started = made->recorder->start(geometry::DisplayTarget{displays->front().id}); !started)
    return core::Error("start: " + started.error().message);
  // The watchdog ends the countdown after 5.5 s, when the hold-off has long passed, and shows the border.
  if (!poll_until([] { return overlay::border_window_number().load() != 0; }, 20s))
    return core::Error("the border did not open");
  std::this_thread::sleep_for(2s);  // mapped and painted
  // The fixture registers with the accessibility bus a moment after its window shows. Asked through a
  // helper of its own, so that the recorder's first click is its first look-up.
  const Control& first = made->controls.front();
  system::linux_impl::AtspiAccessibility probe{TARNWICK_ACCESSIBILITY_HELPER};
  if (!poll_until(
          [&] {
            return description::describe_element_at(probe, made->fixture->pid(), first.box.center_x(),
                                                    first.box.center_y())
                       .kind == description::ElementDescription::Kind::Text;
          },
          20s))
    return core::Error("the fixture's controls are not described");
  // This thread takes the clicks: it gets ready as the capture worker's thread does when it starts.
  session::prepare_capture_worker(made->recorder->services(), made->asides);
  auto first_click = click_once(*made);
  if (!first_click) return core::Error("the first click: " + first_click.error().message);
  made->first_click_ms = *first_click;
  return made;
}

std::unique_ptr<Recording>& recording_slot() {
  static std::unique_ptr<Recording> slot;
  return slot;
}

Recording& recording() { return bench::set_up_once(recording_slot(), start_recording); }

void click_to_step(benchmark::State& state) {
  Recording& desk = recording();
  for (auto _ : state) {
    auto elapsed = click_once(desk);
    if (!elapsed) {
      state.SkipWithError(elapsed.error().message.c_str());
      return;
    }
    state.SetIterationTime(*elapsed / 1000.0);
  }
}

void scrot_process(benchmark::State& state) {
  recording();  // the same desktop, border up
  const std::string path = bench::scratch_path("tarnwick-click-bench-scrot.png");
  bench::time_scrot(state, path);
  std::remove(path.c_str());
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(rank, values.size() - 1)];
}

BENCHMARK(click_to_step)
    ->Iterations(1)
    ->Repetitions(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ComputeStatistics("p90", [](const std::vector<double>& values) { return percentile(values, 0.90); })
    ->ComputeStatistics("p99", [](const std::vector<double>& values) { return percentile(values, 0.99); })
    ->ReportAggregatesOnly(true);
BENCHMARK(scrot_process)
    ->Iterations(1)
    ->Repetitions(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

// Keeps the aggregates for the closing comparison.
class AggregateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && !run.aggregate_name.empty())
        values[run.run_name.function_name + "/" + run.aggregate_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> values;  // milliseconds
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  AggregateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::size_t described = 0, steps = 0;
  const double first_click = recording_slot() ? recording_slot()->first_click_ms : 0;
  if (recording_slot()) {
    const auto snapshot = recording_slot()->recorder->snapshot();
    steps = snapshot.steps.size();
    for (std::size_t index = 0; index < steps; ++index)
      if (snapshot.steps[index].description ==
          recording_slot()->controls[index % recording_slot()->controls.size()].text)
        ++described;
  }
  recording_slot().reset();  // the capture ends, the border closes and the fixture app ends

  const auto value = [&](const char* name) {
    auto found = reporter.values.find(name);
    return found == reporter.values.end() ? 0.0 : found->second;
  };
  const double median = value("click_to_step/median");
  const double scrot = value("scrot_process/median");
  const double p99 = value("click_to_step/p99");
  std::printf("\nclick to step (ms): median %.2f, p90 %.2f, p99 %.2f (goal: median <= 12)\n", median,
              value("click_to_step/p90"), p99);
  if (first_click > 0 && median > 0)
    std::printf("first click of the capture: %.2f ms, %.1fx the warm median, %.1fx the p99 (goal: <= 2x the median)\n",
                first_click, first_click / median, first_click / p99);
  std::printf("steps with their control's text: %zu of %zu\n", described, steps);
  if (median > 0 && scrot > 0)
    std::printf("scrot %.2f ms, scrot / click to step: %.1fx (goal >= 20)\n", scrot, scrot / median);
  return 0;
}
