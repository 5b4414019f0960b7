#include "system/linux/xshm_screen_capture.h"

#include <sys/ipc.h>
#include <sys/shm.h>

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

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>

namespace tarnwick::system::linux_impl {
namespace {

// An image header over the shared segment: its pixels belong to the segment, so they are detached from
// the header before XDestroyImage would free them.
struct ShmImageDestroyer {
  void operator()(XImage* image) const {
    if (!image) return;
    image->data = nullptr;
    XDestroyImage(image);
  }
};
using ShmImagePtr = std::unique_ptr<XImage, ShmImageDestroyer>;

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

// A shared-memory segment as this process maps it; the server's attachment is its connection's to undo.
struct SharedSegment {
  XShmSegmentInfo info{};
  std::size_t size = 0;

  SharedSegment() = default;
  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;
  ~SharedSegment() {
    if (info.shmaddr) shmdt(info.shmaddr);
  }
};

}  // namespace

struct XShmScreenCapture::Connection {
  DisplayPtr display;
  bool use_shm = false;
  // Attached to the server. Shared with the grab whose pixels it holds until that grab is finished.
  std::shared_ptr<SharedSegment> segment;

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  explicit Connection(DisplayPtr opened) : display(std::move(opened)) {
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    // Shared memory only works when the server runs on this machine; XShmQueryVersion cannot tell, so
    // the first attach decides (see ensure_segment).
    use_shm = XShmQueryVersion(display.get(), &major, &minor, &pixmaps) == True;
  }
  ~Connection() { release_segment(); }

  // Whether an unfinished grab still holds the segment.
  bool segment_held() const { return segment && segment.use_count() > 1; }

  void release_segment() {
    if (!segment) return;
    XErrorTrap trap(display.get());
    XShmDetach(display.get(), &segment->info);
    XSync(display.get(), False);
    segment.reset();  // unmapped here, or by the grab that still holds it
  }

  // A segment of at least `bytes`, attached to the server. False when shared memory is not usable here.
  bool ensure_segment(std::size_t bytes) {
    if (segment && segment->size >= bytes) return true;
    release_segment();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    auto made = std::make_shared<SharedSegment>();
    made->info.shmid = id;
    made->info.shmaddr = static_cast<char*>(address);
    made->info.readOnly = False;
    made->size = bytes;
    XErrorTrap trap(display.get());
    XShmAttach(display.get(), &made->info);
    const bool ok = trap.check("XShmAttach").has_value();
    // Marked for removal at once: the kernel frees it when both sides detach, even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (!ok) return false;  // unmapped with `made`
    segment = std::move(made);
    return true;
  }
};

// The pixels of one grab as the server wrote them, in the grabbing thread's segment or in memory of
// their own, with what finishing them needs.
class XShmScreenCapture::Grab final : public GrabbedScreen {
 public:
  Grab(XShmScreenCapture& capture, PixelRect area, std::optional<RootBackground> desktop)
      : m_capture(capture), m_area(area), m_desktop(std::move(desktop)) {}
  Grab(const Grab&) = delete;
  Grab& operator=(const Grab&) = delete;

  void hold(ShmImagePtr image, std::shared_ptr<SharedSegment> segment) {
    m_shm_image = std::move(image);
    m_segment = std::move(segment);
  }
  void hold(ImagePtr image) { m_image = std::move(image); }
  // Where our windows showed, read right after the pixels (see `read_overlaid_places`).
  void paint_over(OverlaidPlaces overlaid) { m_overlaid = std::move(overlaid); }

  core::Result<RgbaImage> finish() override {
    RgbaImage image = to_rgba(m_shm_image ? m_shm_image.get() : m_image.get());
    m_shm_image.reset();
    m_segment.reset();  // free for the next grab
    m_image.reset();
    // Asked even when nothing is repainted, so that a thread that finishes grabs has its connection
    // open before the first grab that needs it.
    auto connection = m_capture.connection_for_this_thread();
    if (m_overlaid.places.empty()) return image;
    if (!connection) return connection.error();
    auto repainted = repaint_beneath((*connection)->display.get(), m_area, m_overlaid, m_desktop, image);
    if (!repainted) return repainted.error();
    return image;
  }

 private:
  XShmScreenCapture& m_capture;
  const PixelRect m_area;                         // root pixels, clamped to the root
  OverlaidPlaces m_overlaid;                      // what to paint over; nothing when window contents are not kept
  const std::optional<RootBackground> m_desktop;  // the desktop as read before our overlays came
  ShmImagePtr m_shm_image;
  std::shared_ptr<SharedSegment> m_segment;
  ImagePtr m_image;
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

  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const int screen_depth = DefaultDepth(display, screen);

  if (state.use_shm && !state.segment_held()) {
    ShmImagePtr image(XShmCreateImage(display, visual, static_cast<unsigned>(screen_depth), ZPixmap, nullptr, nullptr,
                                      clamped.w, clamped.h));
    if (image && state.ensure_segment(static_cast<std::size_t>(image->bytes_per_line) * clamped.h)) {
      // The header was made before the segment was (re)attached: point it at the segment now.
      image->data = state.segment->info.shmaddr;
      image->obdata = reinterpret_cast<char*>(&state.segment->info);
      const Bool got = XShmGetImage(display, root, image.get(), clamped.x, clamped.y, AllPlanes);
      if (trap.failed()) return trap.check("XShmGetImage").error();
      if (!got) return core::Error("XShmGetImage failed");
      grabbed->hold(std::move(image), state.segment);
      if (keeping) grabbed->paint_over(read_overlaid_places(display, *left_out));
      return grabbed;
    }
    // Not a local server, or no shared memory for us: plain requests from now on.
    state.use_shm = false;
  }

  ImagePtr image(XGetImage(display, root, clamped.x, clamped.y, clamped.w, clamped.h, AllPlanes, ZPixmap));
  if (trap.failed()) return trap.check("XGetImage").error();
  if (!image) return core::Error("XGetImage failed");
  grabbed->hold(std::move(image));
  if (keeping) grabbed->paint_over(read_overlaid_places(display, *left_out));
  return grabbed;
}

}  // namespace tarnwick::system::linux_impl
