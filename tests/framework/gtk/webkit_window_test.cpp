// The GTK backend's windows on the test desktop: an overlay's settings as the X server and the window
// manager see them, and the native id and geometry the framework reports.

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "framework/app_builder.h"
#include "framework/gtk/gtk_backend.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

// X11 last: its macros (None, Status, ...) clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace tarnwick::framework {
namespace {

using namespace std::chrono_literals;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

std::set<std::string> window_states(Display* display, ::Window window) {
  std::set<std::string> states;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &remaining, &data) == Success &&
      data) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long index = 0; index < count; ++index) {
      if (char* name = XGetAtomName(display, atoms[index])) {
        states.insert(name);
        XFree(name);
      }
    }
    XFree(data);
  }
  return states;
}

// Counts GObject's criticals and warnings (a handler disconnected from a finalised object, ...) while alive.
class GObjectComplaints {
 public:
  GObjectComplaints()
      : m_handler(g_log_set_handler("GLib-GObject",
                                    static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), on_message,
                                    &m_count)) {}
  ~GObjectComplaints() { g_log_remove_handler("GLib-GObject", m_handler); }
  int count() const { return m_count.load(); }

 private:
  static void on_message(const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
    std::fprintf(stderr, "GObject: %s\n", message);
  }
  std::atomic<int> m_count{0};
  guint m_handler;
};

struct Observed {
  std::uint64_t native_id = 0;
  std::set<std::string> states;
  int input_rectangles = -1;
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
  bool label_free_after_close = false;
};

TEST(GtkWindows, OverlaySettingsReachTheDesktop) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  TARNWICK_NEEDS(display != nullptr, "an X display");
  auto backend = gtk::GtkBackend::create();
  ASSERT_TRUE(backend) << backend.error().message;

  AppContext context = bridge_testing::bridge_context();
  context.config.windows.clear();
  auto app = AppBuilder().build(std::move(context), std::move(*backend));
  ASSERT_TRUE(app) << app.error().message;

  GObjectComplaints complaints;
  Observed observed;
  std::thread observer;
  const int status = app->run([&](AppHandle& handle, const RunEvent& event) {
    if (event.kind != RunEventKind::Ready) return;
    WindowSettings overlay;
    overlay.label = "border";
    overlay.url = "index.html#/border?pad=26&ring=1";
    overlay.x = 100;
    overlay.y = 120;
    overlay.width = 300;
    overlay.height = 200;
    overlay.resizable = false;
    overlay.transparent = true;
    overlay.decorations = false;
    overlay.shadow = false;
    overlay.always_on_top = true;
    overlay.visible_on_all_workspaces = true;
    overlay.skip_taskbar = true;
    overlay.focusable = false;
    overlay.focused = false;
    overlay.ignore_cursor_events = true;
    ASSERT_TRUE(handle.create_window(overlay));
    observer = std::thread([&, handle] {
      std::unique_ptr<Display, DisplayCloser> own(XOpenDisplay(nullptr));
      auto window = handle.get_window("border");
      auto look = [&](::Window xid) {
        observed.states = window_states(own.get(), xid);
        int ordering = 0;
        if (XRectangle* rectangles =
                XShapeGetRectangles(own.get(), xid, ShapeInput, &observed.input_rectangles, &ordering)) {
          XFree(rectangles);
        }
        ::Window root = 0, child = 0;
        unsigned border = 0, depth = 0;
        XGetGeometry(own.get(), xid, &root, &observed.x, &observed.y, &observed.width, &observed.height, &border,
                     &depth);
        XTranslateCoordinates(own.get(), xid, root, 0, 0, &observed.x, &observed.y, &child);
        // Done once the window manager has managed it: placed, kept above and out of the task bar.
        return observed.states.count("_NET_WM_STATE_ABOVE") && observed.states.count("_NET_WM_STATE_SKIP_TASKBAR") &&
               observed.input_rectangles == 0 && observed.x == 100 && observed.y == 120;
      };
      if (auto id = window ? window->native_id() : core::Result<std::uint64_t>(core::Error("gone"))) {
        observed.native_id = *id;
        test::eventually([&] { return look(static_cast<::Window>(*id)); });
        observed.label_free_after_close = window->close() && !handle.get_window("border");
      }
      handle.exit(0);
    });
  });
  if (observer.joinable()) observer.join();

  EXPECT_EQ(status, 0);
  EXPECT_NE(observed.native_id, 0u);
  EXPECT_TRUE(observed.states.count("_NET_WM_STATE_ABOVE")) << "not kept above";
  EXPECT_TRUE(observed.states.count("_NET_WM_STATE_SKIP_TASKBAR")) << "shown in the task bar";
  EXPECT_EQ(observed.input_rectangles, 0) << "the overlay still takes clicks";
  EXPECT_EQ(observed.x, 100);
  EXPECT_EQ(observed.y, 120);
  EXPECT_EQ(observed.width, 300u);
  EXPECT_EQ(observed.height, 200u);
  EXPECT_TRUE(observed.label_free_after_close);
  EXPECT_EQ(complaints.count(), 0) << "a closed window touched finalised GTK objects";
}

}  // namespace
}  // namespace tarnwick::framework
