#pragma once
// Reads the pixels of a drawable of one X connection. When the server runs on this machine it writes
// them straight into a shared-memory segment the connection keeps (grown when needed), which saves the
// copy through the socket; otherwise, or while an earlier read still holds the segment, they come over
// the socket. Belongs to the thread that owns the connection; a failed read is an error value.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/result.h"
#include "system/geometry.h"
#include "system/linux/x11_handles.h"

struct _XDisplay;
struct _XImage;

namespace tarnwick::system::linux_impl {

struct SharedSegment;  // a segment as this process maps it

// The segment's pixels belong to the segment: the header is detached from them before it is destroyed.
struct ShmImageDestroyer {
  void operator()(_XImage* image) const;
};
using ShmImagePtr = std::unique_ptr<_XImage, ShmImageDestroyer>;

// The pixels of one read, in the connection's segment (held until this goes) or in memory of their own.
// Move-only.
class ReadPixels {
 public:
  explicit ReadPixels(ImagePtr image);
  ReadPixels(ShmImagePtr image, std::shared_ptr<SharedSegment> segment);
  ReadPixels(ReadPixels&&) noexcept;
  ReadPixels& operator=(ReadPixels&&) noexcept;
  ~ReadPixels();

  _XImage* image() const;

 private:
  ShmImagePtr m_shm_image;
  std::shared_ptr<SharedSegment> m_segment;
  ImagePtr m_image;
};

class XShmReader {
 public:
  explicit XShmReader(_XDisplay* display);
  XShmReader(const XShmReader&) = delete;
  XShmReader& operator=(const XShmReader&) = delete;
  ~XShmReader();

  // The pixels of `area` of `drawable`, which has the screen's default visual and depth. Errors of
  // requests made before belong to the caller's error trap, which must be set.
  core::Result<ReadPixels> read(std::uint32_t drawable, PixelRect area);

 private:
  bool segment_held() const;
  void release_segment();
  bool ensure_segment(std::size_t bytes);

  _XDisplay* m_display;
  bool m_use_shm = false;
  std::shared_ptr<SharedSegment> m_segment;  // attached to the server
};

}  // namespace tarnwick::system::linux_impl
