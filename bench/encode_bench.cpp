// What encoding one step's screenshot costs: `encode_screenshot` on a 1920×1080 screen of mixed
// interface and photograph content, beside libpng (compression level 1, every row filter tried),
// libspng with the same settings, and one whole `scrot` process (capture and PNG) with the same
// picture on the test desktop's root window. Each repetition is one operation, so the medians are
// those of single encodings; sizes, ratios and the goals are printed at the end.

#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/libpng_reference.h"
#include "bench/scrot_process.h"
#include "bench/synthetic_screenshot.h"
#include "core/runtime.h"
#include "screenshot/encode_screenshot.h"

// Xlib defines None, Bool and Status as macros: after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace tarnwick;

constexpr std::uint32_t screen_width = 1920;
constexpr std::uint32_t screen_height = 1080;

const system::RgbaImage& screen() {
  static const system::RgbaImage image =
      bench::synthetic_screenshot(screen_width, screen_height, bench::ScreenContent::Mixed);
  return image;
}

std::map<std::string, double>& sizes() {
  static std::map<std::string, double> by_name;
  return by_name;
}

void encode_screenshot(benchmark::State& state) {
  core::Runtime runtime;  // as the program's: one blocking thread per core
  for (auto _ : state) {
    state.PauseTiming();
    system::RgbaImage copy = screen();  // the call consumes its image
    state.ResumeTiming();
    auto encoded = screenshot::encode_screenshot(std::move(copy), runtime);
    if (!encoded) {
      state.SkipWithError(encoded.error().message.c_str());
      return;
    }
    sizes()["encode_screenshot"] = static_cast<double>(encoded->size());
    state.counters["bytes"] = static_cast<double>(encoded->size());
  }
}

void libpng_level1_all_filters(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t length = 0;
    std::uint8_t* png = libpng_encode_rgba(screen().pixels.data(), screen_width, screen_height, &length);
    if (!png) {
      state.SkipWithError("libpng failed");
      return;
    }
    std::free(png);
    sizes()["libpng_level1_all_filters"] = static_cast<double>(length);
    state.counters["bytes"] = static_cast<double>(length);
  }
}

void libspng_level1_all_filters(benchmark::State& state) {
  for (auto _ : state) {
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(context, SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_set_option(context, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL);
    spng_ihdr header{};
    header.width = screen_width;
    header.height = screen_height;
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(context, &header);
    int status =
        spng_encode_image(context, screen().pixels.data(), screen().pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t length = 0;
    void* png = status == 0 ? spng_get_png_buffer(context, &length, &status) : nullptr;
    spng_ctx_free(context);
    if (!png) {
      state.SkipWithError("libspng failed");
      return;
    }
    std::free(png);
    sizes()["libspng_level1_all_filters"] = static_cast<double>(length);
    state.counters["bytes"] = static_cast<double>(length);
  }
}

// Puts the picture on the root window, so that scrot captures and encodes the same content.
bool show_on_root_window() {
  static Display* display = XOpenDisplay(nullptr);  // kept open: the background lives with it
  if (!display) return false;
  const int number = DefaultScreen(display);
  if (DisplayWidth(display, number) != static_cast<int>(screen_width) ||
      DisplayHeight(display, number) != static_cast<int>(screen_height) || DefaultDepth(display, number) != 24)
    return false;
  std::vector<std::uint8_t> bgrx(screen().pixels.size());
  for (std::size_t at = 0; at < bgrx.size(); at += 4) {
    bgrx[at] = screen().pixels[at + 2];
    bgrx[at + 1] = screen().pixels[at + 1];
    bgrx[at + 2] = screen().pixels[at];
    bgrx[at + 3] = 0;
  }
  const Window root = RootWindow(display, number);
  XImage* image = XCreateImage(display, DefaultVisual(display, number), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(bgrx.data()), screen_width, screen_height, 32, 0);
  const Pixmap pixmap = XCreatePixmap(display, root, screen_width, screen_height, 24);
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, screen_width, screen_height);
  XSetWindowBackgroundPixmap(display, root, pixmap);
  XClearWindow(display, root);
  XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  image->data = nullptr;  // owned by `bgrx`
  XDestroyImage(image);
  XSync(display, False);
  return true;
}

void scrot_process(benchmark::State& state) {
  if (!show_on_root_window()) {
    state.SkipWithError("needs the 1920x1080x24 test desktop (bench/run-encode-bench)");
    return;
  }
  const std::string path = bench::scratch_path("tarnwick-encode-bench-scrot.png");
  bench::time_scrot(state, path);
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fseek(file, 0, SEEK_END);
    sizes()["scrot_process"] = static_cast<double>(std::ftell(file));
    std::fclose(file);
  }
  std::remove(path.c_str());
}

#define TARNWICK_SINGLE_SHOT(name, repetitions) \
  BENCHMARK(name)                               \
      ->Iterations(1)                           \
      ->Repetitions(repetitions)                \
      ->Unit(benchmark::kMillisecond)           \
      ->UseRealTime()                           \
      ->ReportAggregatesOnly(true)
TARNWICK_SINGLE_SHOT(encode_screenshot, 40);
TARNWICK_SINGLE_SHOT(libpng_level1_all_filters, 15);
TARNWICK_SINGLE_SHOT(libspng_level1_all_filters, 15);
TARNWICK_SINGLE_SHOT(scrot_process, 15);

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median" && !run.error_occurred)
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;  // milliseconds
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto lookup = [](const std::map<std::string, double>& values, const char* name) {
    const auto found = values.find(name);
    return found == values.end() ? 0.0 : found->second;
  };
  const double ours = lookup(reporter.medians, "encode_screenshot");
  const double libpng = lookup(reporter.medians, "libpng_level1_all_filters");
  const double scrot = lookup(reporter.medians, "scrot_process");
  std::printf("\n%-28s %10s %12s\n", "1920x1080 mixed screen", "median ms", "bytes");
  for (const char* name :
       {"encode_screenshot", "libpng_level1_all_filters", "libspng_level1_all_filters", "scrot_process"})
    std::printf("%-28s %10.2f %12.0f\n", name, lookup(reporter.medians, name), lookup(sizes(), name));
  const double size_ratio = lookup(sizes(), "encode_screenshot") / lookup(sizes(), "libpng_level1_all_filters");
  std::printf("\nsize / libpng's:   %.3f (goal <= 1.10)\n", size_ratio);
  if (ours > 0) {
    std::printf("libpng / ours:     %.1fx (goal >= 5)\n", libpng / ours);
    if (scrot > 0) std::printf("scrot / ours:      %.1fx (goal >= 5)\n", scrot / ours);
  }
  std::printf("median:            %.2f ms (goal <= 40)\n", ours);
  return 0;
}
