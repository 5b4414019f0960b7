// The web UI's production build in the program's real windows on the test desktop (WebKitGTK under
// Xvfb with a window manager), with the real grants and the program's commands answered here: the main
// window's page asks for its context and state and draws the home page, a press on its top strip moves
// the window, the countdown page begins the countdown, the selector asks for its context, the border
// draws its ring.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "config/app_context.h"
#include "config/asset_table.h"
#include "config/embedded_assets.h"
#include "core/json.h"
#include "framework/app_builder.h"
#include "framework/gtk/gtk_backend.h"
#include "tests/support/test_desktop.h"

// X11 last: its macros (None, Status, ...) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;
using core::json::Value;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct Rgb {
  int r = 0, g = 0, b = 0;
};

Rgb pixel_at(Display* display, int x, int y) {
  Rgb rgb;
  if (XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap)) {
    const unsigned long value = XGetPixel(image, 0, 0);
    rgb = {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
           static_cast<int>(value & 0xff)};
    XDestroyImage(image);
  }
  return rgb;
}

std::optional<std::pair<int, int>> mapped_origin(Display* display, ::Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return std::pair{x, y};
}

bool poll_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  for (auto deadline = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < deadline;) {
    if (condition()) return true;
    std::this_thread::sleep_for(25ms);
  }
  return condition();
}

bool is_web_build(const config::AssetTable& table) {
  for (const auto& entry : table.entries) {
    if (entry.path.rfind("/assets/index-", 0) == 0) return true;
  }
  return false;
}

// The program's commands as the pages need them, each call recorded.
class ProgramStandIn {
 public:
  bool handle(const framework::InvokeRequest& request, const framework::InvokeReply& reply) {
    {
      std::lock_guard guard(m_mutex);
      m_calls.emplace(request.command, request.args);
    }
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    static const std::map<std::string, Value> answers = {
        {"home_context",
         Value{{"account",
                {{"uid", "u1"}, {"email", "kim@example.com"}, {"displayName", nullptr}, {"photoUrl", nullptr}}},
               {"permissions", {{"accessibility", true}, {"screenRecording", true}}},
               {"displays", Value::array()},
               {"savedRegions", Value::array()},
               {"hasLastRegion", false},
               {"selectedDisplay", nullptr},
               {"defaultIsPublic", true},
               {"defaultTeamAccess", 20},
               {"showTrayIcon", true},
               {"version", "3.0.4"},
               {"platform", "linux"}}},
        {"snapshot", Value{{"phase", "idle"},
                           {"stepCount", 0},
                           {"pendingUploads", 0},
                           {"target", nullptr},
                           {"steps", Value::array()}}},
        {"is_translocated", false},
        {"selector_context", Value{{"display",
                                    {{"id", 1},
                                     {"name", "Xvfb"},
                                     {"rect", {{"x", 0}, {"y", 0}, {"w", 300}, {"h", 250}}},
                                     {"scale", 1},
                                     {"is_primary", true}}},
                                   {"windows", Value::array()},
                                   {"savedRegions", Value::array()},
                                   {"lastRegion", nullptr}}},
    };
    if (request.command == "countdown_begin") {
      // Far enough away that the page still counts when the screen is read.
      reply.resolve(now + 60000);
      return true;
    }
    auto found = answers.find(request.command);
    if (found == answers.end()) return false;
    reply.resolve(found->second);
    return true;
  }

  std::optional<Value> args_of(const std::string& command) const {
    std::lock_guard guard(m_mutex);
    auto found = m_calls.find(command);
    if (found == m_calls.end()) return std::nullopt;
    return found->second;
  }

 private:
  mutable std::mutex m_mutex;
  std::multimap<std::string, Value> m_calls;
};

framework::WindowSettings overlay(const std::string& label, const std::string& url, double x, double y, double w,
                                  double h) {
  framework::WindowSettings settings;
  settings.label = label;
  settings.url = url;
  settings.x = x;
  settings.y = y;
  settings.width = w;
  settings.height = h;
  settings.resizable = false;
  settings.transparent = true;
  settings.decorations = false;
  settings.shadow = false;
  settings.always_on_top = true;
  settings.skip_taskbar = true;
  settings.focusable = label == "selector";
  settings.focused = label == "selector";
  settings.ignore_cursor_events = label != "selector";
  return settings;
}

struct Seen {
  bool main_mapped = false;
  Rgb background, tile;
  std::optional<std::pair<int, int>> before, after;
  Rgb ring, inside_ring;
};

TEST(WebPagesOnDesktop, MainSelectorCountdownAndBorderRenderAndReachTheProgram) {
  const auto table = config::web_asset_table();
  TARNWICK_NEEDS(is_web_build(table), "the web UI's build embedded (web/dist, npm run build)");
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  TARNWICK_NEEDS(display != nullptr, "an X display");
  auto backend = framework::gtk::GtkBackend::create();
  ASSERT_TRUE(backend) << backend.error().message;

  auto program = std::make_shared<ProgramStandIn>();
  auto app = framework::AppBuilder()
                 .invoke_handler([program](framework::AppHandle&, const framework::InvokeRequest& request,
                                           framework::InvokeReply reply) { return program->handle(request, reply); })
                 .build(config::build_app_context(config::EmbeddedAssets(table)), std::move(*backend));
  ASSERT_TRUE(app) << app.error().message;

  Seen seen;
  std::thread observer;
  const int status = app->run([&](framework::AppHandle& handle, const framework::RunEvent& event) {
    if (event.kind != framework::RunEventKind::Ready) return;
    ASSERT_TRUE(handle.create_window(overlay("border", "index.html#/border?pad=26&ring=1", 0, 0, 300, 200)));
    ASSERT_TRUE(handle.create_window(overlay("countdown", "index.html#/countdown?secs=3&radius=13", 0, 560, 300, 200)));
    ASSERT_TRUE(handle.create_window(overlay("selector", "index.html#/selector", 980, 0, 300, 250)));
    observer = std::thread([&, handle] {
      std::unique_ptr<Display, DisplayCloser> own(XOpenDisplay(nullptr));
      auto main = handle.get_window("main");
      auto id = main ? main->native_id() : core::Result<std::uint64_t>(core::Error("gone"));
      const auto xid = id ? static_cast<::Window>(*id) : 0;
      seen.main_mapped =
          xid && poll_until([&] { return (seen.before = mapped_origin(own.get(), xid)).has_value(); }, 20s);
      if (seen.main_mapped) {
        const auto [x, y] = *seen.before;
        // The home page: the window's background, and the brand gradient of the full-screen tile.
        poll_until(
            [&] {
              seen.background = pixel_at(own.get(), x + 10, y + 400);
              seen.tile = pixel_at(own.get(), x + 250, y + 130);
              return seen.background.r == 246 && seen.tile.b > 200 && seen.tile.g < 110;
            },
            30s);
        // A press on the top strip: the page asks the program to move the window.
        const int px = x + 200, py = y + 20;
        XTestFakeMotionEvent(own.get(), -1, px, py, 0);
        XTestFakeButtonEvent(own.get(), 1, True, 0);
        XSync(own.get(), False);
        // The page's request reaches the program while the pointer may already have travelled a step or
        // two, and the drag starts where the pointer is then: from there on the window follows it.
        auto followed = [&](int dx, int dy) {
          seen.after = mapped_origin(own.get(), xid);
          if (!seen.after) return false;
          const int moved_x = seen.after->first - x, moved_y = seen.after->second - y;
          return moved_x > 0 && moved_x - dx == moved_y - dy && dx - moved_x <= 40;
        };
        auto pointer_at = [&](int dx, int dy) {
          XTestFakeMotionEvent(own.get(), -1, px + dx, py + dy, 0);
          XSync(own.get(), False);
        };
        for (int step = 1; step <= 40; ++step) {
          pointer_at(step, step);
          if (poll_until([&] { return followed(step, step); }, 250ms)) break;
        }
        pointer_at(160, 120);
        poll_until([&] { return followed(160, 120) && seen.after->first - x >= 120; }, 5s);
        XTestFakeButtonEvent(own.get(), 1, False, 0);
        XSync(own.get(), False);
      }
      poll_until([&] { return program->args_of("countdown_begin") && program->args_of("selector_context"); }, 20s);
      // The ring is a 3 px band just inside the border window's 26 px margin; inside it the window is clear.
      poll_until(
          [&] {
            seen.ring = pixel_at(own.get(), 24, 100);
            seen.inside_ring = pixel_at(own.get(), 150, 120);
            return seen.ring.b > 180 && seen.ring.g < 170;
          },
          20s);
      // Kept beside the test's output for a look: the four windows as the X server shows them.
      (void)std::system("import -window root e2e-web-pages.png");
      handle.exit(0);
    });
  });
  if (observer.joinable()) observer.join();

  EXPECT_EQ(status, 0);
  ASSERT_TRUE(seen.main_mapped) << "the main window was never mapped";
  EXPECT_TRUE(program->args_of("home_context"));
  EXPECT_TRUE(program->args_of("snapshot"));
  EXPECT_EQ(seen.background.r, 246) << "page background " << seen.background.g << "," << seen.background.b;
  EXPECT_EQ(seen.background.g, 244);
  EXPECT_EQ(seen.background.b, 251);
  EXPECT_GT(seen.tile.b, 200) << "tile " << seen.tile.r << "," << seen.tile.g << "," << seen.tile.b;
  EXPECT_LT(seen.tile.g, 110);
  ASSERT_TRUE(seen.after);
  const int moved_x = seen.after->first - seen.before->first, moved_y = seen.after->second - seen.before->second;
  EXPECT_GE(moved_x, 120) << "the top strip did not move the window with the pointer";
  EXPECT_EQ(160 - moved_x, 120 - moved_y) << "moved by " << moved_x << "," << moved_y;
  EXPECT_EQ(program->args_of("countdown_begin"), (Value{{"secs", 3}}));
  EXPECT_TRUE(program->args_of("selector_context"));
  EXPECT_GT(seen.ring.b, 180) << "ring " << seen.ring.r << "," << seen.ring.g << "," << seen.ring.b;
  EXPECT_LT(seen.ring.g, 170);
  EXPECT_LT(seen.inside_ring.b, 120) << "the ring's mask left its inside painted";
}

}  // namespace
}  // namespace tarnwick::test
