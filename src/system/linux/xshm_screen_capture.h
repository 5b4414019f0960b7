#pragma once
// Screen capture through the MIT shared-memory extension (plain XGetImage when the server is remote),
// clamped to the root window. Thread-safe: each calling thread keeps its own connection and segment,
// which grow to the largest area captured so far, until the thread ends. Errors are values; no X error ends the process.

#include <memory>

#include "system/linux/x11_thread_connections.h"
#include "system/screen_capture.h"

namespace tarnwick::system::linux_impl {

class XShmScreenCapture final : public ScreenCapture {
 public:
  XShmScreenCapture();
  XShmScreenCapture(const XShmScreenCapture&) = delete;
  XShmScreenCapture& operator=(const XShmScreenCapture&) = delete;
  ~XShmScreenCapture() override;

  core::Result<RgbaImage> capture(PixelRect area) override;

  struct Connection;  // one thread's display, shared-memory segment and capability flags

 private:
  PerThread<std::unique_ptr<Connection>> m_connections;
};

}  // namespace tarnwick::system::linux_impl
