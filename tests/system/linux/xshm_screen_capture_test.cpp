// Screen capture on a real X server: the pixels must be what the server shows (checked against a window
// of a known colour and against a plain XGetImage of the same area), areas past the edge are clamped,
// and requests the server cannot serve are errors, never the end of the process. A watch on a window's
// place tells when what the window covered has been drawn again after it went.

#include "system/linux/xshm_screen_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

#include "system/linux/x11_error_trap.h"
#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::system::linux_impl {
namespace {

using namespace std::chrono_literals;
using DisplayHandle = std::unique_ptr<Display, int (*)(Display*)>;

constexpr unsigned long swatch_colour = 0x3366cc;  // red 0x33, green 0x66, blue 0xcc
constexpr PixelRect swatch{300, 200, 160, 90};

class XShmScreenCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
    ASSERT_NE(display, nullptr);
    // An override-redirect window sits exactly where asked, above the managed windows.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = swatch_colour;
    window = XCreateWindow(display.get(), DefaultRootWindow(display.get()), swatch.x, swatch.y, swatch.w, swatch.h, 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display.get(), window);
    XSync(display.get(), False);
  }
  void TearDown() override {
    if (window) XDestroyWindow(display.get(), window);
    if (display) XSync(display.get(), False);
  }

  // What a plain XGetImage reads at a root pixel, as 0xRRGGBB.
  unsigned long server_pixel(int x, int y) {
    std::unique_ptr<XImage, int (*)(XImage*)> image(
        XGetImage(display.get(), DefaultRootWindow(display.get()), x, y, 1, 1, AllPlanes, ZPixmap),
        [](XImage* owned) { return XDestroyImage(owned); });
    return image ? XGetPixel(image.get(), 0, 0) & 0xffffff : 0xdeadbeef;
  }

  static unsigned long rgb_at(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* pixel = &image.pixels[(std::size_t{y} * image.width + x) * 4];
    EXPECT_EQ(pixel[3], 0xff);
    return (static_cast<unsigned long>(pixel[0]) << 16) | (static_cast<unsigned long>(pixel[1]) << 8) | pixel[2];
  }

  // The swatch is drawn by the server when it maps; wait until it shows.
  void wait_for_swatch(XShmScreenCapture& capture) {
    EXPECT_TRUE(test::eventually(
        [&] {
          auto image = capture.capture({swatch.x + 10, swatch.y + 10, 1, 1});
          return image && rgb_at(*image, 0, 0) == swatch_colour;
        },
        2s))
        << "the swatch never showed";
  }

  DisplayHandle display{XOpenDisplay(nullptr), XCloseDisplay};
  Window window = 0;
};

TEST_F(XShmScreenCaptureTest, PixelsMatchTheScreen) {
  auto app = test::launch_fixture_app();  // real content beside the swatch
  ASSERT_TRUE(app) << app.error().message;
  XShmScreenCapture capture;
  wait_for_swatch(capture);

  // An area that straddles the swatch's corner and the desktop and windows around it.
  const PixelRect area{swatch.x - 250, swatch.y - 150, 400, 300};
  auto image = capture.capture(area);
  ASSERT_TRUE(image) << image.error().message;
  ASSERT_EQ(image->width, area.w);
  ASSERT_EQ(image->height, area.h);
  ASSERT_EQ(image->pixels.size(), std::size_t{area.w} * area.h * 4);
  EXPECT_EQ(rgb_at(*image, 250 + 5, 150 + 5), swatch_colour);

  std::unique_ptr<XImage, int (*)(XImage*)> reference(
      XGetImage(display.get(), DefaultRootWindow(display.get()), area.x, area.y, area.w, area.h, AllPlanes, ZPixmap),
      [](XImage* owned) { return XDestroyImage(owned); });
  ASSERT_NE(reference, nullptr);
  int differing = 0;
  for (std::uint32_t y = 0; y < area.h; ++y) {
    for (std::uint32_t x = 0; x < area.w; ++x)
      differing +=
          rgb_at(*image, x, y) != (XGetPixel(reference.get(), static_cast<int>(x), static_cast<int>(y)) & 0xffffff);
  }
  EXPECT_EQ(differing, 0);
}

// A grab keeps the pixels of its moment until it is finished, on whatever thread, even when the same
// thread grabs again meanwhile (the second grab must not write into the first one's memory).
TEST_F(XShmScreenCaptureTest, AGrabKeepsItsPixelsUntilItIsFinishedElsewhere) {
  XShmScreenCapture capture;
  wait_for_swatch(capture);
  const PixelRect inside{swatch.x + 10, swatch.y + 10, 40, 20};
  auto before = capture.grab_leaving_out(inside, {});
  ASSERT_TRUE(before) << before.error().message;

  constexpr unsigned long repainted_colour = 0xcc9933;
  XSetWindowBackground(display.get(), window, repainted_colour);
  XClearWindow(display.get(), window);
  XSync(display.get(), False);  // the server paints the background as it clears
  auto after = capture.grab_leaving_out(inside, {});
  ASSERT_TRUE(after) << after.error().message;

  core::Result<RgbaImage> first = core::Error("not finished");
  std::thread finisher([&] { first = (*before)->finish(); });
  finisher.join();
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(rgb_at(*first, 0, 0), swatch_colour);
  auto second = (*after)->finish();
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(rgb_at(*second, 0, 0), repainted_colour);
  EXPECT_EQ(rgb_at(*second, 39, 19), repainted_colour);
}

TEST_F(XShmScreenCaptureTest, AreasPastTheEdgeAreClampedAndBadOnesAreErrors) {
  XShmScreenCapture capture;
  wait_for_swatch(capture);
  const int width = DisplayWidth(display.get(), DefaultScreen(display.get()));
  const int height = DisplayHeight(display.get(), DefaultScreen(display.get()));

  auto corner = capture.capture({width - 50, height - 30, 200, 200});
  ASSERT_TRUE(corner) << corner.error().message;
  EXPECT_EQ(corner->width, 50u);
  EXPECT_EQ(corner->height, 30u);
  EXPECT_EQ(rgb_at(*corner, 49, 29), server_pixel(width - 1, height - 1));

  auto negative = capture.capture({swatch.x + swatch.w - 10, -100, 20, swatch.y + 110});
  ASSERT_TRUE(negative) << negative.error().message;
  EXPECT_EQ(negative->height, static_cast<std::uint32_t>(swatch.y + 10));
  EXPECT_EQ(rgb_at(*negative, 0, swatch.y + 5), swatch_colour);

  for (PixelRect outside : {PixelRect{width, 0, 10, 10}, PixelRect{-20, -20, 20, 20}, PixelRect{10, 10, 0, 10}}) {
    auto refused = capture.capture(outside);
    EXPECT_FALSE(refused);
  }
  // The same object goes on working after its errors, and from another thread with its own connection.
  std::thread other([&] {
    auto image = capture.capture({swatch.x, swatch.y, swatch.w, swatch.h});
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(rgb_at(*image, swatch.w - 1, swatch.h - 1), swatch_colour);
  });
  other.join();
}

TEST_F(XShmScreenCaptureTest, ProtocolErrorsAreValuesNotTheEndOfTheProcess) {
  XErrorTrap trap(display.get());
  // A window id no client ever made: the default handler would end the process here.
  std::unique_ptr<XImage, int (*)(XImage*)> image(XGetImage(display.get(), 0x7ffffff0, 0, 0, 1, 1, AllPlanes, ZPixmap),
                                                  [](XImage* owned) { return owned ? XDestroyImage(owned) : 0; });
  EXPECT_EQ(image, nullptr);
  auto checked = trap.check("XGetImage of a bogus window");
  ASSERT_FALSE(checked);
  EXPECT_NE(checked.error().message.find("XGetImage of a bogus window failed"), std::string::npos);
  EXPECT_TRUE(trap.check("a clean round trip"));
}

TEST_F(XShmScreenCaptureTest, AWindowsPlaceCountsAsRedrawnOnlyOnceWhatItUncoveredIsDrawnAgain) {
  XShmScreenCapture capture;
  wait_for_swatch(capture);
  // Beneath the swatch, a window with no background: the server leaves the swatch's pixels on it until
  // it draws itself, as toolkit windows do.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixmap = 0;  // None
  const Window beneath =
      XCreateWindow(display.get(), DefaultRootWindow(display.get()), swatch.x, swatch.y, swatch.w, swatch.h, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attributes);
  XMapWindow(display.get(), beneath);
  XRaiseWindow(display.get(), window);
  XSync(display.get(), False);

  // A window that is not on screen covers nothing.
  const Window unmapped = XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 50, 50, 0, 0, 0);
  auto nothing = capture.watch_uncovering(unmapped);
  ASSERT_TRUE(nothing) << nothing.error().message;
  EXPECT_TRUE((*nothing)->wait_until_redrawn(0ms));
  XDestroyWindow(display.get(), unmapped);

  auto watch = capture.watch_uncovering(window);
  ASSERT_TRUE(watch) << watch.error().message;
  XUnmapWindow(display.get(), window);
  XSync(display.get(), False);
  EXPECT_FALSE((*watch)->wait_until_redrawn(300ms)) << "nothing has drawn the uncovered place yet";

  GC gc = XCreateGC(display.get(), beneath, 0, nullptr);
  XSetForeground(display.get(), gc, 0x00ff00);
  XFillRectangle(display.get(), beneath, gc, 0, 0, swatch.w, swatch.h / 2);
  XSync(display.get(), False);
  EXPECT_FALSE((*watch)->wait_until_redrawn(300ms)) << "half of the place is still the swatch's";
  XFillRectangle(display.get(), beneath, gc, 0, swatch.h / 2, swatch.w, swatch.h - swatch.h / 2);
  XSync(display.get(), False);
  EXPECT_TRUE((*watch)->wait_until_redrawn(10s));
  XFreeGC(display.get(), gc);
  XDestroyWindow(display.get(), beneath);
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
