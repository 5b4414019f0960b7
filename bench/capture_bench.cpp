// What a step costs on a real desktop: the full-display RGBA capture and the description of the element
// under a point in the fixture app, beside one `scrot` process per capture (how Linux step recorders
// commonly take their screenshots). Each repetition is one operation, so the reported medians are the
// medians of single operations; the ratios to scrot are printed at the end.
//
// The border of a display capture is on screen throughout, as during a recording: our own window,
// built by the framework on a GTK loop of its own thread, while window contents are kept off screen.
// Everything the benchmark starts (the fixture app, the border's loop) ends before it exits.
// The capture that leaves it out shows what the repaint of the badge costs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench/bench_app.h"
#include "bench/scrot_process.h"
#include "bench/set_up_once.h"
#include "core/clock.h"
#include "description/element_description.h"
#include "geometry/display_capture.h"
#include "geometry/displays.h"
#include "overlay/border.h"
#include "overlay/overlay_slots.h"
#include "overlay/overlays.h"
#include "system/linux/atspi_accessibility.h"
#include "system/linux/randr_display_provider.h"
#include "system/linux/x11_window_list.h"
#include "system/linux/xshm_screen_capture.h"
#include "tests/support/spawned_process.h"

namespace {

using namespace tarnwick;

struct Desktop {
  std::unique_ptr<test::SpawnedProcess> fixture;  // killed with the desktop
  test::ScreenBox button;
  system::linux_impl::RandrDisplayProvider displays;
  system::linux_impl::XShmScreenCapture capture;
  system::linux_impl::AtspiAccessibility accessibility{TARNWICK_ACCESSIBILITY_HELPER};
  std::uint32_t primary_id = 0;
  std::unique_ptr<system::KeptWindowContents> kept_contents;
  bench::BenchApp app;  // holds the border; closed first
  std::uint64_t border_window = 0;
};

// The fixture on screen, window contents kept, and the border of a display capture around the primary
// display, as during a recording.
core::Result<std::unique_ptr<Desktop>> set_up_desktop() {
  auto made = std::make_unique<Desktop>();
  auto fixture = test::launch_fixture_app();
  if (!fixture) return core::Error("fixture app: " + fixture.error().message);
  made->fixture = std::move(*fixture);
  made->button = made->fixture->control("button").value_or(test::ScreenBox{});
  geometry::CaptureRegion primary;
  for (const auto& display : geometry::list_displays(made->displays)) {
    if (display.is_primary) {
      made->primary_id = display.id;
      primary = {display.rect, display.scale, display.id};
    }
  }
  auto kept = made->capture.keep_window_contents();
  if (!kept) return core::Error("window contents: " + kept.error().message);
  made->kept_contents = std::move(*kept);

  auto handle = made->app.open();
  if (!handle) return core::Error("the application did not start");
  const overlay::Overlays overlays{*handle, core::system_clock(), std::make_shared<system::linux_impl::X11WindowList>(),
                                   nullptr};
  overlay::pending_border().set(overlay::PendingBorder{geometry::DisplayTarget{primary.display_id}, primary, 0});
  overlay::show_border(overlays);
  std::this_thread::sleep_for(std::chrono::seconds(2));  // mapped and painted
  made->border_window = static_cast<std::uint64_t>(overlay::border_window_number().load());
  if (made->border_window == 0) return core::Error("the border did not open");
  return made;
}

std::unique_ptr<Desktop>& desktop_slot() {
  static std::unique_ptr<Desktop> slot;
  return slot;
}

Desktop& desktop() { return bench::set_up_once(desktop_slot(), set_up_desktop); }

void capture_full_display(benchmark::State& state) {
  Desktop& screen = desktop();
  for (auto _ : state) {
    auto image =
        geometry::capture_display(geometry::DisplayListing::read(screen.displays), screen.capture, screen.primary_id);
    if (!image) {
      state.SkipWithError(image.error().message.c_str());
      return;
    }
    benchmark::DoNotOptimize(image->pixels.data());
    state.counters["pixels"] = static_cast<double>(image->width) * image->height;
  }
}

void capture_full_display_leaving_out_border(benchmark::State& state) {
  Desktop& screen = desktop();
  const std::vector<std::uint64_t> left_out{screen.border_window};
  for (auto _ : state) {
    auto image = geometry::capture_display(geometry::DisplayListing::read(screen.displays), screen.capture,
                                           screen.primary_id, left_out);
    if (!image) {
      state.SkipWithError(image.error().message.c_str());
      return;
    }
    benchmark::DoNotOptimize(image->pixels.data());
  }
}

// The first steps after the countdown closes: its place, the whole display, composed from the windows.
void capture_full_display_just_after_the_countdown(benchmark::State& state) {
  Desktop& screen = desktop();
  const std::vector<std::uint64_t> left_out{screen.border_window};
  const std::vector<geometry::Rect> vacated{geometry::display_int_bounds(screen.displays, screen.primary_id)};
  for (auto _ : state) {
    auto image = geometry::capture_display(geometry::DisplayListing::read(screen.displays), screen.capture,
                                           screen.primary_id, left_out, vacated);
    if (!image) {
      state.SkipWithError(image.error().message.c_str());
      return;
    }
    benchmark::DoNotOptimize(image->pixels.data());
  }
}

void describe_element_under_point(benchmark::State& state) {
  Desktop& screen = desktop();
  const double x = screen.button.center_x();
  const double y = screen.button.center_y();
  for (auto _ : state) {
    auto description = description::describe_element_at(screen.accessibility, screen.fixture->pid(), x, y);
    if (description.kind != description::ElementDescription::Kind::Text) {
      state.SkipWithError("the fixture's button was not described");
      return;
    }
    benchmark::DoNotOptimize(description.text.data());
  }
}

void scrot_process(benchmark::State& state) {
  desktop();
  const std::string path = bench::scratch_path("tarnwick-bench-scrot.png");
  bench::time_scrot(state, path);
  std::remove(path.c_str());
}

BENCHMARK(capture_full_display)
    ->Iterations(1)
    ->Repetitions(60)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);
BENCHMARK(capture_full_display_leaving_out_border)
    ->Iterations(1)
    ->Repetitions(60)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);
BENCHMARK(capture_full_display_just_after_the_countdown)
    ->Iterations(1)
    ->Repetitions(60)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);
BENCHMARK(describe_element_under_point)
    ->Iterations(1)
    ->Repetitions(60)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);
BENCHMARK(scrot_process)
    ->Iterations(1)
    ->Repetitions(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

// Keeps the medians for the closing comparison.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;  // milliseconds
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;  // console output as usual, medians kept
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  desktop_slot().reset();  // the border closes and the fixture app ends

  const auto median = [&](const char* name) {
    auto found = reporter.medians.find(name);
    return found == reporter.medians.end() ? 0.0 : found->second;
  };
  const double capture = median("capture_full_display");
  const double describe = median("describe_element_under_point");
  const double scrot = median("scrot_process");
  const double leaving_out = median("capture_full_display_leaving_out_border");
  std::printf("\nmedians (ms): capture %.2f, capture leaving out the border %.2f, describe %.2f, scrot %.2f\n", capture,
              leaving_out, describe, scrot);
  if (leaving_out > 0 && capture > 0) std::printf("repaint of the border's badge: %.2f ms\n", leaving_out - capture);
  if (scrot > 0 && capture > 0) std::printf("scrot / capture:            %.1fx\n", scrot / capture);
  if (scrot > 0 && describe > 0) std::printf("scrot / describe:           %.1fx\n", scrot / describe);
  if (scrot > 0 && capture + describe > 0 && describe > 0)
    std::printf("scrot / (capture + describe): %.1fx\n", scrot / (capture + describe));
  return 0;
}
