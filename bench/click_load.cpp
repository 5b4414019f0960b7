// The click load on the real program: signed in through the development back end, one full-display
// capture takes 500 clicks at 10 a second on the fixture application, at points more than 12 points
// apart, so that the 500th click puts the capture up for saving; the guide is then created from the
// save page. Reports whether every step was uploaded and is in the guide once, the time from each click
// to its image on the back end (median and p99), and the program's peak resident memory. Run it
// through bench/run-click-load, which starts the desktop it needs.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/capture_road.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/support/spawned_process.h"

// X11 last: its macros (None, Status, ...) clash with other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::system_clock;

constexpr std::size_t click_count = 500;
constexpr auto click_interval = 100ms;
// More than the 12 points under which a quick second click repeats the first.
constexpr int spacing = 14;

struct Point {
  int x = 0;
  int y = 0;
};

// A grid over the fixture's empty lower part, row by row, so that clicks land on nothing that opens a
// menu or another window.
std::vector<Point> click_points(const ScreenBox& last_control, const ScreenBox& window) {
  std::vector<Point> points;
  const int top = last_control.y + last_control.h + spacing, bottom = window.y + window.h - spacing;
  for (int y = top; y < bottom && points.size() < click_count; y += spacing)
    for (int x = window.x + spacing; x < window.x + window.w - spacing && points.size() < click_count; x += spacing)
      points.push_back({x, y});
  return points;
}

// Clicks through one X connection of its own: starting an xdotool for each click takes longer than the
// pace allows on a busy machine.
class Clicker {
 public:
  Clicker() : m_display(XOpenDisplay(nullptr)) {}
  Clicker(const Clicker&) = delete;
  Clicker& operator=(const Clicker&) = delete;
  ~Clicker() {
    if (m_display) XCloseDisplay(m_display);
  }

  bool click(int x, int y) {
    if (!m_display) return false;
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XFlush(m_display);
    return true;
  }

 private:
  Display* m_display;
};

// The program's peak resident set so far, in kilobytes.
long peak_rss_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

WallClock::time_point modified_at(const std::filesystem::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return {};
  return WallClock::time_point(std::chrono::duration_cast<WallClock::duration>(
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

double percentile_ms(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

int fail(const std::string& message) {
  std::fprintf(stderr, "click load: %s\n", message.c_str());
  return 1;
}

int run() {
  auto started = SignedInDesktop::start();
  if (!started) return fail(started.error().message);
  SignedInDesktop& desktop = **started;
  auto fixture = launch_fixture_app();
  if (!fixture) return fail(fixture.error().message);
  const auto window = window_titled("Tarnwick Fixture", 100);
  const auto last_control = (*fixture)->control("icon-button");
  if (!window || !last_control) return fail("the fixture's window or controls are not known");
  const std::vector<Point> points = click_points(*last_control, window->box);
  if (points.size() < click_count) return fail("the fixture has room for only " + std::to_string(points.size()));

  CaptureRoad road(desktop);
  if (auto begun = road.start_full_display(); !begun) return fail(begun.error().message);
  Clicker clicker;
  std::vector<WallClock::time_point> clicked_at;
  const auto first = std::chrono::steady_clock::now();
  for (std::size_t index = 0; index < click_count; ++index) {
    std::this_thread::sleep_until(first + index * click_interval);  // the pace of the load, not a wait for it
    clicked_at.push_back(WallClock::now());
    if (!clicker.click(points[index].x, points[index].y)) return fail("no X display to click on");
  }
  const double clicking_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();

  // The 500th step asks to save by itself: the save page comes without the shortcut.
  if (auto created = road.create_guide("Click load"); !created) return fail(created.error().message);
  auto guide = wait_for_guide(desktop.backend_data(), 300s);
  const long peak_kb = peak_rss_kb(desktop.program().pid());
  if (!guide) return fail(guide.error().message);

  std::set<std::string> images;
  std::vector<double> latencies_ms;
  std::size_t missing_files = 0;
  for (std::size_t index = 0; index < guide->steps.size(); ++index) {
    const GuideStepOnBackend& step = guide->steps[index];
    images.insert(step.image_address);
    if (!std::filesystem::exists(step.image_file)) {
      ++missing_files;
      continue;
    }
    if (index < clicked_at.size())
      latencies_ms.push_back(
          std::chrono::duration<double, std::milli>(modified_at(step.image_file) - clicked_at[index]).count());
  }
  const std::size_t uploaded = uploaded_images(desktop.backend_data());
  std::printf("clicks                 %zu in %.1f s\n", click_count, clicking_s);
  std::printf("steps in the guide     %zu\n", guide->steps.size());
  std::printf("images on the back end %zu (%zu of the guide's missing)\n", uploaded, missing_files);
  std::printf("duplicated steps       %zu\n", guide->steps.size() - images.size());
  std::printf("click to image on the back end: median %.0f ms, p99 %.0f ms\n", percentile_ms(latencies_ms, 0.5),
              percentile_ms(latencies_ms, 0.99));
  std::printf("program peak RSS       %.1f MB\n", static_cast<double>(peak_kb) / 1024.0);
  const bool whole = guide->steps.size() == click_count && images.size() == click_count && missing_files == 0 &&
                     uploaded == click_count;
  std::printf("%s\n", whole ? "every step uploaded and in the guide once" : "STEPS LOST OR DUPLICATED");
  return whole ? 0 : 1;
}

}  // namespace
}  // namespace tarnwick::test

int main() { return tarnwick::test::run(); }
