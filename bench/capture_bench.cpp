// What a step costs on a real desktop: the full-display RGBA capture and the description of the element
// under a point in the fixture app, beside one `scrot` process per capture (how Linux step recorders
// commonly take their screenshots). Each repetition is one operation, so the reported medians are the
// medians of single operations; the ratios to scrot are printed at the end.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/display_capture.h"
#include "platform/displays.h"
#include "platform/element_description.h"
#include "system/linux/atspi_accessibility.h"
#include "system/linux/randr_display_provider.h"
#include "system/linux/xshm_screen_capture.h"
#include "tests/support/spawned_process.h"

extern char** environ;

namespace {

using namespace tarnwick;

struct Desktop {
  std::unique_ptr<test::SpawnedProcess> fixture;
  test::ScreenBox button;
  system::linux_impl::RandrDisplayProvider displays;
  system::linux_impl::XShmScreenCapture capture;
  system::linux_impl::AtspiAccessibility accessibility{TARNWICK_ACCESSIBILITY_HELPER};
  std::uint32_t primary_id = 0;
};

Desktop& desktop() {
  static Desktop* shared = [] {
    auto* made = new Desktop;
    auto app = test::launch_fixture_app();
    if (!app) {
      std::fprintf(stderr, "fixture app: %s\n", app.error().message.c_str());
      std::exit(1);
    }
    made->fixture = std::move(*app);
    made->button = made->fixture->control("button").value_or(test::ScreenBox{});
    for (const auto& display : platform::list_displays(made->displays))
      if (display.is_primary) made->primary_id = display.id;
    return made;
  }();
  return *shared;
}

void capture_full_display(benchmark::State& state) {
  Desktop& screen = desktop();
  for (auto _ : state) {
    auto image = platform::capture_display(screen.displays, screen.capture, screen.primary_id);
    if (!image) {
      state.SkipWithError(image.error().message.c_str());
      return;
    }
    benchmark::DoNotOptimize(image->pixels.data());
    state.counters["pixels"] = static_cast<double>(image->width) * image->height;
  }
}

void describe_element_under_point(benchmark::State& state) {
  Desktop& screen = desktop();
  const double x = screen.button.center_x();
  const double y = screen.button.center_y();
  for (auto _ : state) {
    auto description = platform::describe_element_at(screen.accessibility, screen.fixture->pid(), x, y);
    if (description.kind != platform::ElementDescription::Kind::Text) {
      state.SkipWithError("the fixture's button was not described");
      return;
    }
    benchmark::DoNotOptimize(description.text.data());
  }
}

void scrot_process(benchmark::State& state) {
  desktop();
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/tarnwick-bench-scrot.png";
  for (auto _ : state) {
    std::string program = "/usr/bin/scrot";
    std::string overwrite = "--overwrite";
    std::string target = path;
    char* argv[] = {program.data(), overwrite.data(), target.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start scrot");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("scrot failed");
      return;
    }
  }
  std::remove(path.c_str());
}

BENCHMARK(capture_full_display)->Iterations(1)->Repetitions(60)->Unit(benchmark::kMillisecond)->UseRealTime()->ReportAggregatesOnly(true);
BENCHMARK(describe_element_under_point)->Iterations(1)->Repetitions(60)->Unit(benchmark::kMillisecond)->UseRealTime()->ReportAggregatesOnly(true);
BENCHMARK(scrot_process)->Iterations(1)->Repetitions(20)->Unit(benchmark::kMillisecond)->UseRealTime()->ReportAggregatesOnly(true);

// Keeps the medians for the closing comparison.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median" && !run.error_occurred) medians[run.run_name.function_name] = run.GetAdjustedRealTime();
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

  const auto median = [&](const char* name) {
    auto found = reporter.medians.find(name);
    return found == reporter.medians.end() ? 0.0 : found->second;
  };
  const double capture = median("capture_full_display");
  const double describe = median("describe_element_under_point");
  const double scrot = median("scrot_process");
  std::printf("\nmedians (ms): capture %.2f, describe %.2f, scrot %.2f\n", capture, describe, scrot);
  if (scrot > 0 && capture > 0) std::printf("scrot / capture:            %.1fx\n", scrot / capture);
  if (scrot > 0 && describe > 0) std::printf("scrot / describe:           %.1fx\n", scrot / describe);
  if (scrot > 0 && capture + describe > 0 && describe > 0)
    std::printf("scrot / (capture + describe): %.1fx\n", scrot / (capture + describe));
  return 0;
}
