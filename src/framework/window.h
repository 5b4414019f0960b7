#pragma once
// A window found by its label. A handle, not the window: every request looks the label up again on the
// main thread (callers on other threads wait for it), so a handle to a closed window answers an error
// instead of touching freed memory. Copyable, any thread.

#include <cstdint>
#include <memory>
#include <string>

#include "core/result.h"
#include "framework/window_settings.h"
#include "system/geometry.h"

namespace tarnwick::framework {

namespace detail {
class AppCore;
}

class Window {
 public:
  Window(std::shared_ptr<detail::AppCore> core, std::string label);

  const std::string& label() const { return m_label; }

  core::Result<void> show() const;
  core::Result<void> hide() const;
  core::Result<void> unminimize() const;
  core::Result<void> set_focus() const;
  // Destroys the window; its label is free again at once.
  core::Result<void> close() const;
  core::Result<void> set_position(system::Point position) const;
  core::Result<void> set_size(system::Size size) const;
  core::Result<void> set_ignore_cursor_events(bool ignore) const;
  core::Result<void> set_paint_shape(PaintShape shape) const;
  // Puts the window above every other window, on every workspace (overlays, the region selector).
  core::Result<void> raise_above_others() const;
  core::Result<void> start_dragging() const;
  // Positions and bounds are global points, as everywhere else in the program.
  core::Result<system::Point> position() const;
  core::Result<system::Size> size() const;
  // The window's place on the screen with the window manager's frame.
  core::Result<system::Rect> outer_bounds() const;
  // Shown, and not minimised.
  core::Result<bool> is_visible() const;
  core::Result<std::uint64_t> native_id() const;

 private:
  std::shared_ptr<detail::AppCore> m_core;
  std::string m_label;
};

}  // namespace tarnwick::framework
