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

}  // namespace

struct XShmScreenCapture::Connection {
  DisplayPtr display;
  bool use_shm = false;
  XShmSegmentInfo segment{};
  std::size_t segment_size = 0;
  bool attached = false;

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

  void release_segment() {
    if (!attached) return;
    XErrorTrap trap(display.get());
    XShmDetach(display.get(), &segment);
    XSync(display.get(), False);
    shmdt(segment.shmaddr);
    attached = false;
    segment_size = 0;
  }

  // A segment of at least `bytes`, attached to the server. False when shared memory is not usable here.
  bool ensure_segment(std::size_t bytes) {
    if (attached && segment_size >= bytes) return true;
    release_segment();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    segment = {};
    segment.shmid = id;
    segment.shmaddr = static_cast<char*>(address);
    segment.readOnly = False;
    XErrorTrap trap(display.get());
    XShmAttach(display.get(), &segment);
    const bool ok = trap.check("XShmAttach").has_value();
    // Marked for removal at once: the kernel frees it when both sides detach, even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (!ok) {
      shmdt(address);
      return false;
    }
    attached = true;
    segment_size = bytes;
    return true;
  }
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

core::Result<RgbaImage> XShmScreenCapture::capture(PixelRect area) { return grab(area, nullptr); }

core::Result<RgbaImage> XShmScreenCapture::capture_leaving_out(PixelRect area, const LeftOut& left_out) {
  return grab(area, &left_out);
}

core::Result<RgbaImage> XShmScreenCapture::grab(PixelRect area, const LeftOut* left_out) {
  auto connection = m_connections.for_this_thread([]() -> core::Result<std::unique_ptr<Connection>> {
    DisplayPtr display = open_display();
    if (!display) return core::Error("cannot open the X display", core::ErrorCode::Unavailable);
    return std::make_unique<Connection>(std::move(display));
  });
  if (!connection) return connection.error();
  Connection& state = **connection;
  Display* display = state.display.get();
  const Window root = DefaultRootWindow(display);

  XErrorTrap trap(display);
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
  auto finish = [&](RgbaImage grabbed) -> core::Result<RgbaImage> {
    if (!keeping) return grabbed;
    auto repainted = repaint_beneath(display, clamped, *left_out, desktop, grabbed);
    if (!repainted) return repainted.error();
    return grabbed;
  };

  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const int screen_depth = DefaultDepth(display, screen);

  if (state.use_shm) {
    ShmImagePtr image(XShmCreateImage(display, visual, static_cast<unsigned>(screen_depth), ZPixmap, nullptr,
                                      &state.segment, clamped.w, clamped.h));
    if (image && state.ensure_segment(static_cast<std::size_t>(image->bytes_per_line) * clamped.h)) {
      // The header was made before the segment was (re)attached: point it at the segment now.
      image->data = state.segment.shmaddr;
      image->obdata = reinterpret_cast<char*>(&state.segment);
      const Bool got = XShmGetImage(display, root, image.get(), clamped.x, clamped.y, AllPlanes);
      if (auto checked = trap.check("XShmGetImage"); !checked) return checked.error();
      if (!got) return core::Error("XShmGetImage failed");
      return finish(to_rgba(image.get()));
    }
    // Not a local server, or no shared memory for us: plain requests from now on.
    state.use_shm = false;
  }

  ImagePtr image(XGetImage(display, root, clamped.x, clamped.y, clamped.w, clamped.h, AllPlanes, ZPixmap));
  if (auto checked = trap.check("XGetImage"); !checked) return checked.error();
  if (!image) return core::Error("XGetImage failed");
  return finish(to_rgba(image.get()));
}

}  // namespace tarnwick::system::linux_impl
