#pragma once
// Screen capture through the MIT shared-memory extension (plain XGetImage when the server is remote),
// clamped to the root window. Thread-safe: each calling thread keeps its own connection and segment,
// which grow to the largest area captured so far, until the thread ends; a grab holds its thread's
// segment until it is finished (a grab while the last one is unfinished takes plain memory). Errors
// are values; no X error ends the process. Window contents are kept off screen through Composite's
// automatic redirection of the root's children, on a connection of its own that lives while any keeper
// does.

#include <cstdint>
#include <memory>
#include <vector>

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
  core::Result<RgbaImage> capture_leaving_out(PixelRect area, const LeftOut& left_out) override;
  core::Result<std::unique_ptr<GrabbedScreen>> grab_leaving_out(PixelRect area, const LeftOut& left_out) override;
  core::Result<void> prepare_repaint(PixelRect area) override;
  core::Result<std::unique_ptr<KeptWindowContents>> keep_window_contents() override;
  core::Result<std::unique_ptr<UncoverWatch>> watch_uncovering(std::uint64_t window) override;

  struct Connection;   // one thread's display, shared-memory segment and capability flags
  struct Redirection;  // the connection that keeps window contents, and how many keepers it has
  class Grab;          // a grab's pixels until they are finished

 private:
  core::Result<Connection*> connection_for_this_thread();
  core::Result<std::unique_ptr<Grab>> grab(PixelRect area, const LeftOut* left_out);

  PerThread<std::unique_ptr<Connection>> m_connections;
  std::shared_ptr<Redirection> m_redirection;
};

}  // namespace tarnwick::system::linux_impl
