#pragma once
// Screen capture through the MIT shared-memory extension (plain XGetImage when the server is remote),
// clamped to the root window. Thread-safe: each calling thread keeps its own connection and segment,
// which grow to the largest area captured so far. Errors are values; no X error ends the process.

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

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
  core::Result<Connection*> connection_for_this_thread();

  std::mutex m_mutex;
  std::unordered_map<std::thread::id, std::unique_ptr<Connection>> m_connections;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::linux_impl
