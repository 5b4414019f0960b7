#pragma once
// Pixels of the screen as RGBA. An area is given in root pixels and clamped to the screen; an area
// that is empty after clamping, or that the server refuses, is an error (never a crash). Thread-safe;
// each calling thread gets its own X connection.
//
// Our own overlays (the border's badge sits inside the recorded area) must not show in a step's
// screenshot. A capture that leaves windows out grabs the screen as usual and then paints the parts
// those windows cover again from the windows beneath them. That needs every window's contents kept
// off screen too, from before the windows to leave out appear: hold a `KeptWindowContents` for as long
// as a recording runs. A window of ours that has just closed can still show for a moment, until a
// compositing manager draws its place again: that place is painted over the same way. Without a
// compositing manager the server draws it again itself, from the kept contents, as the window goes.
//
// Without a compositing manager a window taken off the screen leaves its pixels there until the windows
// beneath draw themselves again: a grab meant to show the screen beneath it waits for an `UncoverWatch`.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/result.h"
#include "system/geometry.h"

namespace tarnwick::system {

// 8 bits per channel, rows top to bottom, no padding (stride = width * 4).
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// While alive, the server keeps the contents of every top-level window off screen as well. Any thread.
class KeptWindowContents {
 public:
  virtual ~KeptWindowContents() = default;
};

// A grab whose pixels are still as the server gave them. What `capture_leaving_out` does to them
// afterwards (the conversion to RGBA, the repaint of the windows left out) is left to `finish`, so that
// it can run on another thread, beside the work that follows the grab. The capture that made it must
// outlive it.
class GrabbedScreen {
 public:
  virtual ~GrabbedScreen() = default;
  // Once, on any thread; X requests it needs go through the calling thread's own connection.
  virtual core::Result<RgbaImage> finish() = 0;
};

// Made before a window is taken off the screen, on the thread that will wait.
class UncoverWatch {
 public:
  virtual ~UncoverWatch() = default;
  // Whether everything the window covered has been drawn again since it went (at once when it was not
  // on screen); false when `limit` passed first.
  virtual bool wait_until_redrawn(std::chrono::milliseconds limit) = 0;
};

// What a capture leaves out of the screen: windows of ours (native ids; 0 and windows not on screen are
// skipped), and places (root pixels) that one of ours has just left.
struct LeftOut {
  std::vector<std::uint64_t> windows;
  std::vector<PixelRect> vacated;
};

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;

  // The pixels of `area` (root pixels) after clamping it to the screen.
  virtual core::Result<RgbaImage> capture(PixelRect area) = 0;

  // The same pixels as they would be without the windows `left_out` names, and with its vacated places
  // drawn from the windows there now. Windows are left out only while contents are kept; otherwise, or
  // where the server cannot compose windows, the grab comes back as it is.
  virtual core::Result<RgbaImage> capture_leaving_out(PixelRect area, const LeftOut& left_out) = 0;
  // The grab of `capture_leaving_out` alone: its `finish` answers what that would have.
  virtual core::Result<std::unique_ptr<GrabbedScreen>> grab_leaving_out(PixelRect area, const LeftOut& left_out) = 0;

  // Readies the calling thread to finish grabs of `area` (root pixels) with a repaint over the whole
  // area: its connection, the memory a repaint's pixels are read back and converted into, and the
  // server's side of composing an area that large. Nothing shows on screen; what fails only leaves the
  // first repaint slower.
  virtual core::Result<void> prepare_repaint(PixelRect area) = 0;

  // Starts keeping window contents; nesting is fine. Unavailable where the server cannot do it.
  virtual core::Result<std::unique_ptr<KeptWindowContents>> keep_window_contents() = 0;

  // Watches the place of `window` (a native id) on the screen. Unavailable where the server does not
  // report drawing.
  virtual core::Result<std::unique_ptr<UncoverWatch>> watch_uncovering(std::uint64_t window) = 0;
};

}  // namespace tarnwick::system
