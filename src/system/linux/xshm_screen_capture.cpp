#include "system/linux/xshm_screen_capture.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "system/linux/rgba_swizzle.h"
#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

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

int mask_shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

double mask_scale(unsigned long mask) {
  const unsigned long maximum = mask >> mask_shift(mask);
  return maximum ? 255.0 / static_cast<double>(maximum) : 0.0;
}

// Any visual other than 32-bit little-endian BGRX: read pixel by pixel through the channel masks.
void convert_generic(XImage* image, std::uint8_t* target) {
  const int red_shift = mask_shift(image->red_mask);
  const int green_shift = mask_shift(image->green_mask);
  const int blue_shift = mask_shift(image->blue_mask);
  const double red_scale = mask_scale(image->red_mask);
  const double green_scale = mask_scale(image->green_mask);
  const double blue_scale = mask_scale(image->blue_mask);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      *target++ = static_cast<std::uint8_t>(((pixel & image->red_mask) >> red_shift) * red_scale + 0.5);
      *target++ = static_cast<std::uint8_t>(((pixel & image->green_mask) >> green_shift) * green_scale + 0.5);
      *target++ = static_cast<std::uint8_t>(((pixel & image->blue_mask) >> blue_shift) * blue_scale + 0.5);
      *target++ = 0xff;
    }
  }
}

bool is_bgrx(const XImage* image) {
  return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000 &&
         image->green_mask == 0xff00 && image->blue_mask == 0xff;
}

RgbaImage to_rgba(XImage* image) {
  RgbaImage result;
  result.width = static_cast<std::uint32_t>(image->width);
  result.height = static_cast<std::uint32_t>(image->height);
  result.pixels.resize(std::size_t{result.width} * result.height * 4);
  if (!is_bgrx(image)) {
    convert_generic(image, result.pixels.data());
    return result;
  }
  const auto* source = reinterpret_cast<const std::uint8_t*>(image->data);
  const std::size_t row_bytes = std::size_t{result.width} * 4;
  if (static_cast<std::size_t>(image->bytes_per_line) == row_bytes) {
    bgrx_to_rgba(source, result.pixels.data(), std::size_t{result.width} * result.height);
    return result;
  }
  for (std::uint32_t row = 0; row < result.height; ++row)
    bgrx_to_rgba(source + std::size_t{row} * image->bytes_per_line, result.pixels.data() + row * row_bytes,
                 result.width);
  return result;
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

XShmScreenCapture::XShmScreenCapture() = default;
XShmScreenCapture::~XShmScreenCapture() = default;

core::Result<RgbaImage> XShmScreenCapture::capture(PixelRect area) {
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
      return to_rgba(image.get());
    }
    // Not a local server, or no shared memory for us: plain requests from now on.
    state.use_shm = false;
  }

  ImagePtr image(XGetImage(display, root, clamped.x, clamped.y, clamped.w, clamped.h, AllPlanes, ZPixmap));
  if (auto checked = trap.check("XGetImage"); !checked) return checked.error();
  if (!image) return core::Error("XGetImage failed");
  return to_rgba(image.get());
}

}  // namespace tarnwick::system::linux_impl
