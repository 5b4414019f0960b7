#include "system/linux/xshm_reader.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <utility>

#include "system/linux/x11_error_trap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace tarnwick::system::linux_impl {

// The server's attachment is the connection's to undo; this only unmaps.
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

void ShmImageDestroyer::operator()(XImage* image) const {
  if (!image) return;
  image->data = nullptr;
  XDestroyImage(image);
}

ReadPixels::ReadPixels(ImagePtr image) : m_image(std::move(image)) {}
ReadPixels::ReadPixels(ShmImagePtr image, std::shared_ptr<SharedSegment> segment)
    : m_shm_image(std::move(image)), m_segment(std::move(segment)) {}
ReadPixels::ReadPixels(ReadPixels&&) noexcept = default;
ReadPixels& ReadPixels::operator=(ReadPixels&&) noexcept = default;
ReadPixels::~ReadPixels() = default;

XImage* ReadPixels::image() const { return m_shm_image ? m_shm_image.get() : m_image.get(); }

XShmReader::XShmReader(Display* display) : m_display(display) {
  int major = 0;
  int minor = 0;
  Bool pixmaps = False;
  // Shared memory only works when the server runs on this machine; XShmQueryVersion cannot tell, so
  // the first attach decides (see ensure_segment).
  m_use_shm = XShmQueryVersion(m_display, &major, &minor, &pixmaps) == True;
}

XShmReader::~XShmReader() { release_segment(); }

bool XShmReader::segment_held() const { return m_segment && m_segment.use_count() > 1; }

void XShmReader::release_segment() {
  if (!m_segment) return;
  XErrorTrap trap(m_display);
  XShmDetach(m_display, &m_segment->info);
  XSync(m_display, False);
  m_segment.reset();  // unmapped here, or by the read that still holds it
}

// A segment of at least `bytes`, attached to the server. False when shared memory is not usable here.
bool XShmReader::ensure_segment(std::size_t bytes) {
  if (m_segment && m_segment->size >= bytes) return true;
  // Errors of the caller's earlier requests (a window gone meanwhile) reach the caller's trap, not the
  // attach's.
  XSync(m_display, False);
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
  XErrorTrap trap(m_display);
  XShmAttach(m_display, &made->info);
  const bool ok = trap.check("XShmAttach").has_value();
  // Marked for removal at once: the kernel frees it when both sides detach, even if we crash.
  shmctl(id, IPC_RMID, nullptr);
  if (!ok) return false;  // unmapped with `made`
  m_segment = std::move(made);
  return true;
}

core::Result<ReadPixels> XShmReader::read(std::uint32_t drawable, PixelRect area) {
  const int screen = DefaultScreen(m_display);
  Visual* visual = DefaultVisual(m_display, screen);
  const auto depth = static_cast<unsigned>(DefaultDepth(m_display, screen));
  if (m_use_shm && !segment_held()) {
    ShmImagePtr image(XShmCreateImage(m_display, visual, depth, ZPixmap, nullptr, nullptr, area.w, area.h));
    if (image && ensure_segment(static_cast<std::size_t>(image->bytes_per_line) * area.h)) {
      // The header was made before the segment was (re)attached: point it at the segment now.
      image->data = m_segment->info.shmaddr;
      image->obdata = reinterpret_cast<char*>(&m_segment->info);
      if (!XShmGetImage(m_display, drawable, image.get(), area.x, area.y, AllPlanes))
        return core::Error("XShmGetImage failed");
      return ReadPixels(std::move(image), m_segment);
    }
    // Not a local server, or no shared memory for us: plain requests from now on.
    m_use_shm = false;
  }
  ImagePtr image(XGetImage(m_display, drawable, area.x, area.y, area.w, area.h, AllPlanes, ZPixmap));
  if (!image) return core::Error("XGetImage failed");
  return ReadPixels(std::move(image));
}

}  // namespace tarnwick::system::linux_impl
