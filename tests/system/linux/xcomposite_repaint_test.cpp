// A screenshot that leaves one of our windows out must show what the screen shows once that window has
// gone: whatever lies beneath it (the bare desktop in a colour of its own, a wallpaper, another
// window), without a compositing manager and with xcompmgr; so must one taken while the screen still
// shows a window of ours that has just gone, also while an unfinished grab holds the pixels it read, and
// after the thread was readied for a repaint of the whole screen.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "system/linux/xshm_screen_capture.h"
#include "tests/support/eventually.h"
#include "tests/support/image_difference.h"
#include "tests/support/test_desktop.h"

// X11 last (through the compositor's helper): its macros clash with the headers above.
#include "tests/support/compositing.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace tarnwick::system::linux_impl {
namespace {

using namespace std::chrono_literals;
using test::Compositor;

constexpr unsigned long overlay_colour = 0xff00ff;
constexpr unsigned long desktop_colour = 0x2a5599;
// The overlay, shaped like a badge with a notch, and the screenshot around it.
constexpr PixelRect overlay_box{700, 300, 200, 60};
constexpr PixelRect shot_box{660, 270, 280, 120};

enum class Beneath { PlainDesktop, Wallpaper, OtherWindow };

struct XDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

bool shows_colour(const RgbaImage& image, unsigned long colour) {
  for (std::size_t index = 0; index + 3 < image.pixels.size(); index += 4)
    if ((std::uint32_t{image.pixels[index]} << 16 | std::uint32_t{image.pixels[index + 1]} << 8 |
         image.pixels[index + 2]) == colour)
      return true;
  return false;
}

class LeavingOurWindowOut : public ::testing::TestWithParam<Compositor> {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(test::has_display(), "an X display");
    display.reset(XOpenDisplay(nullptr));
    ASSERT_NE(display, nullptr);
    root = DefaultRootWindow(display.get());
    // Stripes of three colours: every pixel tells where it came from.
    stripes = XCreatePixmap(display.get(), root, 24, 24, static_cast<unsigned>(DefaultDepth(display.get(), 0)));
    GC gc = XCreateGC(display.get(), stripes, 0, nullptr);
    const unsigned long colours[] = {0xe0a020, 0x20c060, 0x6040e0};
    for (int band = 0; band < 3; ++band) {
      XSetForeground(display.get(), gc, colours[band]);
      XFillRectangle(display.get(), stripes, gc, band * 8, 0, 8, 24);
    }
    XFreeGC(display.get(), gc);
  }

  void TearDown() override {
    if (!display) return;
    kept.reset();
    capturing.reset();
    compositor.reset();
    if (other) XDestroyWindow(display.get(), other);
    if (overlay) XDestroyWindow(display.get(), overlay);
    // The test desktop's own root: black, no wallpaper.
    XSetWindowBackground(display.get(), root, BlackPixel(display.get(), 0));
    XDeleteProperty(display.get(), root, XInternAtom(display.get(), "_XROOTPMAP_ID", False));
    XClearWindow(display.get(), root);
    if (stripes) XFreePixmap(display.get(), stripes);
    XSync(display.get(), False);
  }

  // The scene is set before the capture keeps window contents, as a desktop is before a capture.
  void set_scene(Beneath beneath) {
    switch (beneath) {
      case Beneath::PlainDesktop:
        XSetWindowBackground(display.get(), root, desktop_colour);
        break;
      case Beneath::Wallpaper: {
        // As wallpaper tools set it: the root's background, published for compositing managers.
        XSetWindowBackgroundPixmap(display.get(), root, stripes);
        const Atom property = XInternAtom(display.get(), "_XROOTPMAP_ID", False);
        XChangeProperty(display.get(), root, property, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&stripes), 1);
        break;
      }
      case Beneath::OtherWindow:
        other = make_window({overlay_box.x - 30, overlay_box.y - 20, overlay_box.w + 60, overlay_box.h + 40});
        XSetWindowBackgroundPixmap(display.get(), other, stripes);
        XMapRaised(display.get(), other);
        break;
    }
    XClearWindow(display.get(), root);
    XSync(display.get(), False);
  }

  ::Window make_window(PixelRect box) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = overlay_colour;
    return XCreateWindow(display.get(), root, box.x, box.y, box.w, box.h, 0, CopyFromParent, InputOutput,
                         CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  }

  // The scene, its compositing manager and a capture that keeps window contents.
  void begin_scene(Beneath beneath) {
    set_scene(beneath);
    auto started = test::start_compositor(GetParam());
    ASSERT_TRUE(started) << started.error().message;
    compositor = std::move(*started);
    capturing = std::make_unique<XShmScreenCapture>();
    auto keeping = capturing->keep_window_contents();
    ASSERT_TRUE(keeping) << keeping.error().message;
    kept = std::move(*keeping);
  }
  void end_scene() {
    kept.reset();
    capturing.reset();
    compositor.reset();
    if (other) XDestroyWindow(display.get(), other);
    other = 0;
    XClearWindow(display.get(), root);
    XSync(display.get(), False);
  }

  // The screen in the shot's box once two grabs in a row agree and `done` holds.
  std::optional<RgbaImage> settled(XShmScreenCapture& capture, bool (*done)(const RgbaImage&)) {
    std::optional<RgbaImage> last, now;
    test::eventually(
        [&] {
          last = std::move(now);
          auto grabbed = capture.capture(shot_box);
          now = grabbed ? std::optional<RgbaImage>(std::move(*grabbed)) : std::nullopt;
          return last && now && last->pixels == now->pixels && done(*now);
        },
        10s);
    return now;
  }

  std::unique_ptr<Display, XDisplayCloser> display;
  ::Window root = 0;
  ::Pixmap stripes = 0;
  ::Window other = 0;
  ::Window overlay = 0;
  std::unique_ptr<test::SpawnedProcess> compositor;
  std::unique_ptr<XShmScreenCapture> capturing;
  std::unique_ptr<KeptWindowContents> kept;
};

// Each scene with its compositing manager, once the capture keeps window contents.
struct Scene {
  const char* name;
  Beneath beneath;
};
constexpr Scene scenes[] = {{"a plain desktop", Beneath::PlainDesktop},
                            {"a wallpaper", Beneath::Wallpaper},
                            {"another window", Beneath::OtherWindow}};

TEST_P(LeavingOurWindowOut, TheScreenshotShowsWhatLiesBeneathIt) {
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    ASSERT_NO_FATAL_FAILURE(begin_scene(scene.beneath));
    XShmScreenCapture& capture = *capturing;

    overlay = make_window(overlay_box);
    // A badge with a notch out of its bottom edge: only the shape is left out.
    XRectangle shape[] = {{0, 0, 200, 40}, {0, 40, 80, 20}, {120, 40, 80, 20}};
    XShapeCombineRectangles(display.get(), overlay, ShapeBounding, 0, 0, shape, 3, ShapeSet, Unsorted);
    XMapRaised(display.get(), overlay);
    XSync(display.get(), False);
    ASSERT_TRUE(settled(capture, [](const RgbaImage& image) { return shows_colour(image, overlay_colour); }))
        << "the overlay never showed";
    auto left_out = capture.capture_leaving_out(shot_box, {{overlay}, {}});
    ASSERT_TRUE(left_out) << left_out.error().message;

    XDestroyWindow(display.get(), overlay);
    overlay = 0;
    XSync(display.get(), False);
    const auto without = settled(capture, [](const RgbaImage& image) { return !shows_colour(image, overlay_colour); });
    ASSERT_TRUE(without) << "the overlay never went";
    EXPECT_EQ(test::image_difference(*left_out, *without), "")
        << "the screenshot does not show what lies beneath the overlay";
    end_scene();
  }
}

// Our window has gone, but the screen still shows it where it was, as it does until a compositing
// manager draws the place again: painted onto the screen itself, in no window's contents. Without a
// compositing manager the server has drawn the place again as the window went: the screenshot is the
// screen as it is.
TEST_P(LeavingOurWindowOut, APlaceOurWindowJustLeftShowsWhatLiesBeneathIt) {
  const bool managed = GetParam() != Compositor::Absent;
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    ASSERT_NO_FATAL_FAILURE(begin_scene(scene.beneath));
    XShmScreenCapture& capture = *capturing;
    const auto beneath = settled(capture, [](const RgbaImage&) { return true; });
    ASSERT_TRUE(beneath) << "the screen never held still";

    XGCValues values{};
    values.foreground = overlay_colour;
    values.subwindow_mode = IncludeInferiors;
    GC gc = XCreateGC(display.get(), root, GCForeground | GCSubwindowMode, &values);
    XFillRectangle(display.get(), root, gc, overlay_box.x, overlay_box.y, overlay_box.w, overlay_box.h);
    XFreeGC(display.get(), gc);
    XSync(display.get(), False);
    const auto shown = settled(capture, [](const RgbaImage& image) { return shows_colour(image, overlay_colour); });
    ASSERT_TRUE(shown) << "the screen never showed the window that left";

    // Left by a window that covered the whole screen, the place leaves no root pixel to read the
    // desktop's colour from: it is the colour the desktop showed when the capture began.
    const PixelRect screen{0, 0, static_cast<std::uint32_t>(DisplayWidth(display.get(), 0)),
                           static_cast<std::uint32_t>(DisplayHeight(display.get(), 0))};
    for (const PixelRect& place : {overlay_box, screen}) {
      auto repainted = capture.capture_leaving_out(shot_box, {{}, {place}});
      ASSERT_TRUE(repainted) << repainted.error().message;
      EXPECT_EQ(test::image_difference(*repainted, managed ? *beneath : *shown), "")
          << (managed ? "the screenshot does not show what lies beneath the place the window left, "
                      : "the place was painted over without a compositing manager, ")
          << place.w << "x" << place.h;
    }
    if (!managed) {
      end_scene();
      continue;
    }
    // While an unfinished grab of this thread holds the pixels it read, the composition is read back
    // elsewhere: the repaint is the same, and the grab keeps what it read.
    auto held = capture.grab_leaving_out(shot_box, {});
    ASSERT_TRUE(held) << held.error().message;
    auto repainted = capture.capture_leaving_out(shot_box, {{}, {overlay_box}});
    ASSERT_TRUE(repainted) << repainted.error().message;
    EXPECT_EQ(test::image_difference(*repainted, *beneath), "") << "repainted while a grab was unfinished";
    auto kept_pixels = (*held)->finish();
    ASSERT_TRUE(kept_pixels) << kept_pixels.error().message;
    EXPECT_EQ(test::image_difference(*kept_pixels, *shown), "") << "the unfinished grab lost its pixels";

    // Readied for a repaint of the whole screen, as a thread is before the first click: that draws
    // nothing on screen, and the repaints still show what lies beneath.
    auto prepared = capture.prepare_repaint(screen);
    ASSERT_TRUE(prepared) << prepared.error().message;
    auto after = capture.capture(shot_box);
    ASSERT_TRUE(after) << after.error().message;
    EXPECT_EQ(test::image_difference(*after, *shown), "") << "preparing drew on the screen";
    for (const PixelRect& place : {screen, overlay_box}) {
      auto repainted_after = capture.capture_leaving_out(shot_box, {{}, {place}});
      ASSERT_TRUE(repainted_after) << repainted_after.error().message;
      EXPECT_EQ(test::image_difference(*repainted_after, *beneath), "")
          << "the repaint after preparing differs, " << place.w << "x" << place.h;
    }
    end_scene();
  }
}

INSTANTIATE_TEST_SUITE_P(Compositing, LeavingOurWindowOut, ::testing::Values(Compositor::Absent, Compositor::Xcompmgr),
                         test::compositor_name);

}  // namespace
}  // namespace tarnwick::system::linux_impl
