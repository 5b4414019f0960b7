// Runs the program (with the fixture pages) on the test desktop and checks it from outside: the main
// window's size through X, what its page got from the bridge, and the page's colour on screen.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/json.h"
#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

// X11 last: its macros (None, Status, ...) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

struct XWindowBox {
  Window id = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
};

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// The first window (depth first) whose name is exactly `name`, with its root position.
std::optional<XWindowBox> find_window(Display* display, Window under, const std::string& name) {
  char* window_name = nullptr;
  if (XFetchName(display, under, &window_name) && window_name) {
    const bool match = name == window_name;
    XFree(window_name);
    if (match) {
      XWindowBox box{under};
      Window root = 0, child = 0;
      unsigned border = 0, depth = 0;
      XGetGeometry(display, under, &root, &box.x, &box.y, &box.width, &box.height, &border, &depth);
      XTranslateCoordinates(display, under, root, 0, 0, &box.x, &box.y, &child);
      return box;
    }
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<XWindowBox> found;
  for (unsigned index = 0; index < count && !found; ++index) found = find_window(display, children[index], name);
  if (children) XFree(children);
  return found;
}

std::string command_output(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

TEST(ProgramOnDesktop, ShowsTheMainWindowWhosePageTalksToTheProgram) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  TARNWICK_NEEDS(display != nullptr, "an X display");

  auto program = SpawnedProcess::start({TARNWICK_E2E_PROGRAM});
  ASSERT_TRUE(program) << program.error().message;

  std::optional<core::json::Value> report;
  for (auto deadline = std::chrono::steady_clock::now() + 60s;
       !report && std::chrono::steady_clock::now() < deadline;) {
    auto line = (*program)->read_line(60s);
    ASSERT_TRUE(line) << "the page never reported: " << line.error().message;
    if (line->rfind("E2E-REPORT ", 0) == 0) {
      auto parsed = core::json::parse_strict(line->substr(11));
      ASSERT_TRUE(parsed) << *line;
      report = *parsed;
    }
  }
  ASSERT_TRUE(report);
  const auto& seen = *report;
  SCOPED_TRACE(core::json::write(seen));

  EXPECT_EQ(seen["windowLabel"], "main");
  EXPECT_EQ(seen["origin"], "app://localhost");
  EXPECT_EQ(seen["echo"]["ok"]["echo"], "hello");
  EXPECT_EQ(seen["echo"]["ok"]["window"], "main");
  EXPECT_EQ(seen["refused"]["error"], "Command plugin:window|set_size not allowed by ACL");
  EXPECT_EQ(seen["unknown"]["error"], "Command no_such_command not found");
  EXPECT_NE(seen["malformed"]["error"].get<std::string>().find("Invalid command call"), std::string::npos);
  EXPECT_TRUE(seen["listen"]["ok"].is_number_integer());
  EXPECT_EQ(seen["emit"]["ok"], nullptr);
  ASSERT_TRUE(seen["event"].is_object()) << "no event reached the page";
  EXPECT_EQ(seen["event"]["event"], "app:e2e-tick");
  EXPECT_EQ(seen["event"]["id"], 7);
  EXPECT_EQ(seen["event"]["payload"]["from"], "worker");
  EXPECT_EQ(seen["event"]["payload"]["onMain"], false);

  EXPECT_EQ(seen["fallback"]["status"], 200);
  EXPECT_EQ(seen["fallback"]["type"], "text/html");
  EXPECT_EQ(seen["fallback"]["csp"], nullptr);
  EXPECT_EQ(seen["fallback"]["cors"], "*");
  EXPECT_EQ(seen["fallback"]["entryDocument"], true);
  EXPECT_EQ(seen["secure"], true);
  EXPECT_EQ(seen["afterNavigation"], "app://localhost") << "a remote navigation was not refused";

  auto window = find_window(display.get(), DefaultRootWindow(display.get()), "Tarnwick Desktop");
  ASSERT_TRUE(window) << "no X window named Tarnwick Desktop";
  EXPECT_EQ(window->width, 404u);
  EXPECT_EQ(window->height, 668u);

  // The page paints when it will: look at the screen where the window is until its colour shows there.
  const std::string shot = "e2e-main-window.png";
  const int x = window->x + static_cast<int>(window->width) / 2;
  const int y = window->y + static_cast<int>(window->height) - 40;
  std::string pixel;
  eventually([&] {
    if (std::system(("import -window root " + shot).c_str()) != 0) return false;
    pixel = command_output("convert " + shot + " -format '%[hex:p{" + std::to_string(x) + "," + std::to_string(y) +
                           "}]' info:");
    return pixel == "1F9E89";
  });
  EXPECT_EQ(pixel, "1F9E89") << "screenshot " << shot << " at " << x << "," << y;
}

}  // namespace
}  // namespace tarnwick::test
