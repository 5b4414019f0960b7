// The region selector as a real X window over the fixture app, once without and once with a
// compositing manager (xcompmgr, started here): it covers the display under the pointer, the screen
// shows through its dimmed page either way, and a confirmed region starts a region capture.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "auth/account.h"
#include "commands/selector_commands.h"
#include "commands/selector_display.h"
#include "commands/settings_state.h"
#include "core/clock.h"
#include "geometry/displays.h"
#include "overlay/overlays.h"
#include "session/capture_services.h"
#include "session/recorder.h"
#include "system/fake/fake_services.h"
#include "system/linux/linux_services.h"
#include "system/linux/xshm_screen_capture.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/framework/gtk_app_run.h"
#include "tests/support/compositing.h"
#include "tests/support/spawned_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"

// X11 last: its macros (None, Status, ...) clash with the headers above.
#include <X11/Xlib.h>

namespace tarnwick::commands {
namespace {

using namespace std::chrono_literals;

// The selector page's dimming, as a flat 40 % black over the whole window.
constexpr const char* dimming_page =
    "<html><body style=\"margin:0;background:rgba(0,0,0,0.4);width:100vw;height:100vh\"></body></html>";
constexpr double kept_of_the_screen = 0.6;

struct XDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using XDisplayPtr = std::unique_ptr<Display, XDisplayCloser>;

using test::Compositor;
using test::compositor_name;

bool poll(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return test::eventually(done, timeout);
}

bool run_tool(const std::string& command) { return std::system(command.c_str()) == 0; }

// Whether `after` is `before` under the page's dimming, channel by channel, within rounding.
bool looks_dimmed(const system::RgbaImage& before, const system::RgbaImage& after, std::string& why) {
  if (before.pixels.size() != after.pixels.size()) {
    why = "sizes differ";
    return false;
  }
  for (std::size_t index = 0; index < before.pixels.size(); ++index) {
    if (index % 4 == 3) continue;
    const double expected = before.pixels[index] * kept_of_the_screen;
    // The fixture beneath redraws in its unfocused look once the selector takes the focus, a few levels
    // off; black, the fault this looks for, is far further.
    if (std::abs(after.pixels[index] - expected) > 12) {
      why = "pixel " + std::to_string(index / 4) + " channel " + std::to_string(index % 4) + ": " +
            std::to_string(after.pixels[index]) + " where about " + std::to_string(int(expected)) + " was expected";
      return false;
    }
  }
  return true;
}

class SelectorDesktop : public ::testing::TestWithParam<Compositor> {
 protected:
  void SetUp() override {
    display.reset(XOpenDisplay(nullptr));
    TARNWICK_NEEDS(display != nullptr, "an X display");
    forget_selector_display();
    auto app = test::launch_fixture_app();
    ASSERT_TRUE(app) << app.error().message;
    fixture = std::move(*app);
    ASSERT_TRUE(fixture->control("button"));
    if (GetParam() == Compositor::Xcompmgr) {
      auto started = test::start_xcompmgr(display.get());
      ASSERT_TRUE(started) << started.error().message;
      compositor = std::move(*started);
    }
    // The desktop as the program sees it; only the account, the permissions and the click monitor are
    // stand-ins.
    const system::Services real = system::linux_impl::make_linux_services();
    desktop.displays = real.displays;
    desktop.windows = real.windows;
    desktop.capture = real.capture;
    desktop.pointer = real.pointer;
    desktop.crypto = real.crypto;
    account = std::make_shared<auth::Account>(auth::AccountServices::from(desktop, core::system_clock()));
    account->current_session().install(auth::AuthSession{});
    fakes.permissions->set_accessibility(true);
    fakes.permissions->set_screen_recording(true);
    ASSERT_TRUE(fakes.clicks->start([](const system::ClickPress&) {}));  // clicks can be recorded
  }

  void TearDown() override {
    compositor.reset();
    fixture.reset();
  }

  // Runs `body` on a thread of its own while the GTK loop runs here.
  void with_app(const std::function<void(const framework::AppHandle&, session::Recorder&)>& body) {
    framework::AppContext context = framework::bridge_testing::bridge_context();
    context.config.windows.clear();
    context.assets = std::make_shared<framework::bridge_testing::MapAssets>(
        std::map<std::string, std::string>{{"/index.html", dimming_page}});
    framework::bridge_testing::run_on_gtk(std::move(context), [&](const framework::AppHandle& app) {
      session::Recorder recorder(session::CaptureServices::from(desktop, core::system_clock(), account),
                                 overlay::Overlays{app, core::system_clock(), desktop.windows, nullptr});
      body(app, recorder);
      recorder.reset();
      close_selector_window(app);
    });
  }

  // The selector's X window on the root, once it is viewable.
  std::optional<system::PixelRect> window_geometry(const framework::AppHandle& app) {
    auto window = app.get_window(selector_window_label);
    if (!window) return std::nullopt;
    auto id = window->native_id();
    if (!id) return std::nullopt;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display.get(), static_cast<::Window>(*id), &attributes) ||
        attributes.map_state != IsViewable)
      return std::nullopt;
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display.get(), static_cast<::Window>(*id), DefaultRootWindow(display.get()), 0, 0, &x, &y,
                          &child);
    return system::PixelRect{x, y, static_cast<std::uint32_t>(attributes.width),
                             static_cast<std::uint32_t>(attributes.height)};
  }

  XDisplayPtr display;
  std::unique_ptr<test::SpawnedProcess> fixture;
  std::unique_ptr<test::SpawnedProcess> compositor;
  system::fake::FakeServices fakes = system::fake::make_fake_services();
  system::Services desktop = fakes.services;
  std::shared_ptr<auth::Account> account;
  test::TempFolder folder;
  SettingsState settings{Settings{}, folder / "settings.json"};
  system::linux_impl::XShmScreenCapture capture;
};

TEST_P(SelectorDesktop, CoversTheDisplayUnderThePointerAndShowsTheScreenBeneathDimmed) {
  const test::ScreenBox button = *fixture->control("button");
  ASSERT_TRUE(run_tool("xdotool mousemove " + std::to_string(button.x + button.w + 30) + " " +
                       std::to_string(button.center_y())));
  const system::PixelRect patch{button.x, button.y, static_cast<std::uint32_t>(button.w),
                                static_cast<std::uint32_t>(button.h)};
  auto before = capture.capture(patch);
  ASSERT_TRUE(before) << before.error().message;
  const auto under_pointer = geometry::display_at_point(*desktop.displays, button.x + button.w + 30, button.center_y());
  ASSERT_TRUE(under_pointer);
  const auto described = desktop.displays->list_displays();
  ASSERT_TRUE(described);
  system::PixelRect expected_area;
  for (const auto& d : *described)
    if (d.id == under_pointer->id) expected_area = d.pixels;

  with_app([&](const framework::AppHandle& app, session::Recorder& recorder) {
    auto opened = open_region_selector(app, *account, *desktop.permissions, *desktop.displays, *desktop.pointer,
                                       *desktop.capture, std::nullopt);
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(selector_display(), under_pointer->id);
    ASSERT_TRUE(poll([&] { return window_geometry(app) == expected_area; }, 10s))
        << "the selector does not cover its display";
    std::string why;
    const bool dimmed = poll(
        [&] {
          auto during = capture.capture(patch);
          return during && looks_dimmed(*before, *during, why);
        },
        10s);
    EXPECT_TRUE(dimmed) << "the screen does not show through the selector: " << why;

    const system::Rect chosen{100, 80, 300, 200};
    auto confirmed = selector_confirm(app, recorder, settings, *desktop.displays, *desktop.windows,
                                      SelectorChoice{chosen, std::nullopt, "Desk"});
    ASSERT_TRUE(confirmed) << confirmed.error().message;
    const system::Rect global{under_pointer->rect.x + 100, under_pointer->rect.y + 80, 300, 200};
    EXPECT_EQ(recorder.snapshot().target, geometry::CaptureTarget(geometry::RegionTarget{under_pointer->id, global}));
    EXPECT_TRUE(poll([&] { return !app.get_window(selector_window_label); }, 5s)) << "the selector stays open";
    ASSERT_EQ(settings.copy().savedRegions.size(), 1u);
    EXPECT_EQ(settings.copy().savedRegions[0].rect, global);
  });
}

INSTANTIATE_TEST_SUITE_P(Compositing, SelectorDesktop, ::testing::Values(Compositor::Absent, Compositor::Xcompmgr),
                         compositor_name);

}  // namespace
}  // namespace tarnwick::commands
