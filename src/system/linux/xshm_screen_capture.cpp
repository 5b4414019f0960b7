#include "system/linux/xshm_screen_capture.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"
#include "system/linux/x11_image_conversion.h"
#include "system/linux/xcomposite_repaint.h"
#include "system/linux/xdamage_uncover_watch.h"
#include "system/linux/xshm_reader.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace tarnwick::system::linux_impl {
namespace {

// The part of `area` that lies on a root window of the given size; empty when none does.
PixelRect clamp_to_root(PixelRect area, std::uint32_t root_width, std::uint32_t root_height) {
  const std::int64_t left = std::max<std::int64_t>(area.x, 0);
  const std::int64_t top = std::max<std::int64_t>(area.y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{area.x} + area.w, root_width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{area.y} + area.h, root_height);
  if (right <= left || bottom <= top) return {};
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::uint32_t>(right - left),
          static_cast<std::uint32_t>(bottom - top)};
}

}  // namespace

struct XShmScreenCapture::Connection {
  DisplayPtr display;
  // Its segment holds a grab's pixels until that grab is finished.
  XShmReader reader;

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  explicit Connection(DisplayPtr opened) : display(std::move(opened)), reader(display.get()) {}
};

// The pixels of one grab as the server wrote them, in the grabbing thread's segment or in memory of
// their own, with what finishing them needs.
class XShmScreenCapture::Grab final : public GrabbedScreen {
 public:
  Grab(XShmScreenCapture& capture, PixelRect area, std::optional<RootBackground> desktop)
      : m_capture(capture), m_area(area), m_desktop(std::move(desktop)) {}
  Grab(const Grab&) = delete;
  Grab& operator=(const Grab&) = delete;

  void hold(ReadPixels pixels) { m_pixels = std::move(pixels); }
  // What to paint over: where these windows show is read as the grab is finished (see `finish`).
  void paint_over(LeftOut left_out) { m_left_out = std::move(left_out); }

  core::Result<RgbaImage> finish() override {
    // Asked even when nothing is repainted, so that a thread that finishes grabs has its connection
    // open before the first grab that needs it.
    auto connection = m_capture.connection_for_this_thread();
    // Where our windows show is read first thing, through this thread's connection: the worker hands
    // the grab over as soon as its pixels have come, so a border that follows its window is read where
    // the grab saw it, and the thread that grabbed goes on with the click meanwhile.
    if (m_left_out) {
      if (!connection) return connection.error();
      m_overlaid = read_overlaid_places((*connection)->display.get(), *m_left_out);
    }
    if (paints_over_all(m_overlaid, m_area)) {
      // None of the grab's own pixels would be kept: they are not converted.
      m_pixels.reset();
      if (!connection) return connection.error();
      return compose_all_beneath((*connection)->display.get(), (*connection)->reader, m_area, m_overlaid, m_desktop);
    }
    RgbaImage image = to_rgba(m_pixels->image());
    m_pixels.reset();  // the segment is free for the repaint and the next grab
    if (m_overlaid.places.empty()) return image;
    if (!connection) return connection.error();
    auto repainted =
        repaint_beneath((*connection)->display.get(), (*connection)->reader, m_area, m_overlaid, m_desktop, image);
    if (!repainted) return repainted.error();
    return image;
  }

 private:
  XShmScreenCapture& m_capture;
  const PixelRect m_area;                         // root pixels, clamped to the root
  std::optional<LeftOut> m_left_out;              // what to paint over; none when window contents are not kept
  OverlaidPlaces m_overlaid;                      // where it shows, read by `finish`
  const std::optional<RootBackground> m_desktop;  // the desktop as read before our overlays came
  std::optional<ReadPixels> m_pixels;
};

struct XShmScreenCapture::Redirection {
  std::mutex mutex;
  DisplayPtr display;  // Guarded by mutex; open while keepers > 0.
  int keepers = 0;     // Guarded by mutex.
  // The desktop as it was when the first keeper came, before our overlays. Guarded by mutex.
  std::optional<RootBackground> desktop;

  // The redirection belongs to the connection that asked for it; undone (also by the server) when it
  // closes.
  void release() {
    std::lock_guard guard(mutex);
    if (--keepers > 0 || !display) return;
    {
      XErrorTrap trap(display.get());
      XCompositeUnredirectSubwindows(display.get(), DefaultRootWindow(display.get()), CompositeRedirectAutomatic);
      // Closing the connection undoes the redirection anyway.
      (void)trap.check("XCompositeUnredirectSubwindows");
    }
    display.reset();
  }
};

namespace {

class RedirectionKeeper final : public KeptWindowContents {
 public:
  explicit RedirectionKeeper(std::shared_ptr<XShmScreenCapture::Redirection> redirection)
      : m_redirection(std::move(redirection)) {}
  RedirectionKeeper(const RedirectionKeeper&) = delete;
  RedirectionKeeper& operator=(const RedirectionKeeper&) = delete;
  ~RedirectionKeeper() override { m_redirection->release(); }

 private:
  std::shared_ptr<XShmScreenCapture::Redirection> m_redirection;
};

}  // namespace

XShmScreenCapture::XShmScreenCapture() : m_redirection(std::make_shared<Redirection>()) {}
XShmScreenCapture::~XShmScreenCapture() = default;

core::Result<std::unique_ptr<KeptWindowContents>> XShmScreenCapture::keep_window_contents() {
  std::lock_guard guard(m_redirection->mutex);
  if (m_redirection->keepers == 0) {
    DisplayPtr display = open_display();
    if (!display) return core::Error("cannot open the X display", core::ErrorCode::Unavailable);
    if (!can_compose_windows(display.get()))
      return core::Error("the X server cannot keep window contents (Composite, Render)", core::ErrorCode::Unavailable);
    XErrorTrap trap(display.get());
    XCompositeRedirectSubwindows(display.get(), DefaultRootWindow(display.get()), CompositeRedirectAutomatic);
    if (auto checked = trap.check("XCompositeRedirectSubwindows"); !checked)
      return core::Error(checked.error().message, core::ErrorCode::Unavailable);
    m_redirection->desktop = read_desktop_background(display.get());
    m_redirection->display = std::move(display);
  }
  ++m_redirection->keepers;
  return std::unique_ptr<KeptWindowContents>(std::make_unique<RedirectionKeeper>(m_redirection));
}

core::Result<std::unique_ptr<UncoverWatch>> XShmScreenCapture::watch_uncovering(std::uint64_t window) {
  return make_xdamage_uncover_watch(window);
}

core::Result<RgbaImage> XShmScreenCapture::capture(PixelRect area) {
  auto grabbed = grab(area, nullptr);
  if (!grabbed) return grabbed.error();
  return (*grabbed)->finish();
}

core::Result<RgbaImage> XShmScreenCapture::capture_leaving_out(PixelRect area, const LeftOut& left_out) {
  auto grabbed = grab(area, &left_out);
  if (!grabbed) return grabbed.error();
  return (*grabbed)->finish();
}

core::Result<std::unique_ptr<GrabbedScreen>> XShmScreenCapture::grab_leaving_out(PixelRect area,
                                                                                 const LeftOut& left_out) {
  auto grabbed = grab(area, &left_out);
  if (!grabbed) return grabbed.error();
  return std::unique_ptr<GrabbedScreen>(std::move(*grabbed));
}

core::Result<void> XShmScreenCapture::prepare_repaint(PixelRect area) {
  auto connection = connection_for_this_thread();
  if (!connection) return connection.error();
  return prepare_composing((*connection)->display.get(), (*connection)->reader, area);
}

core::Result<XShmScreenCapture::Connection*> XShmScreenCapture::connection_for_this_thread() {
  auto connection = m_connections.for_this_thread([]() -> core::Result<std::unique_ptr<Connection>> {
    DisplayPtr display = open_display();
    if (!display) return core::Error("cannot open the X display", core::ErrorCode::Unavailable);
    return std::make_unique<Connection>(std::move(display));
  });
  if (!connection) return connection.error();
  return *connection;
}

core::Result<std::unique_ptr<XShmScreenCapture::Grab>> XShmScreenCapture::grab(PixelRect area,
                                                                               const LeftOut* left_out) {
  auto connection = connection_for_this_thread();
  if (!connection) return connection.error();
  Connection& state = **connection;
  Display* display = state.display.get();
  const Window root = DefaultRootWindow(display);

  // Every request below waits for its answer, and an error comes before the answer it replaces: the
  // trap needs no round trips of its own.
  XErrorTrap trap(display, XErrorTrap::SyncOnExit::No);
  // The root's current size, not the one cached at connect time: RandR may have resized the screen.
  Window root_return = 0;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (!XGetGeometry(display, root, &root_return, &x, &y, &width, &height, &border, &depth))
    return core::Error("cannot read the screen size");
  const PixelRect clamped = clamp_to_root(area, width, height);
  if (clamped.w == 0 || clamped.h == 0) return core::Error("the capture area lies outside the screen");

  bool keeping = false;
  std::optional<RootBackground> desktop;
  if (left_out && (!left_out->windows.empty() || !left_out->vacated.empty())) {
    std::lock_guard guard(m_redirection->mutex);
    keeping = m_redirection->keepers > 0;
    desktop = m_redirection->desktop;
  }
  auto grabbed = std::make_unique<Grab>(*this, clamped, std::move(desktop));

  auto pixels = state.reader.read(static_cast<std::uint32_t>(root), clamped);
  if (trap.failed()) return trap.check("reading the screen's pixels").error();
  if (!pixels) return pixels.error();
  grabbed->hold(std::move(*pixels));
  if (keeping) grabbed->paint_over(*left_out);
  return grabbed;
}

}  // namespace tarnwick::system::linux_impl
