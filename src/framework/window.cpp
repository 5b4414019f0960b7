#include "framework/window.h"

#include "framework/app_core.h"

namespace tarnwick::framework {
namespace {

// Runs `operation` on the main thread against the window that bears `label` now.
template <typename Operation>
auto with_window(const std::shared_ptr<detail::AppCore>& core, const std::string& label, Operation operation)
    -> decltype(operation(std::declval<NativeWindow&>())) {
  using Answer = decltype(operation(std::declval<NativeWindow&>()));
  auto outcome = core->handle().run_on_main([core, label, operation]() -> Answer {
    auto window = core->find_window(label);
    if (!window) return core::Error("Window " + label + " not found", core::ErrorCode::NotFound);
    return operation(*window);
  });
  if (!outcome) return outcome.error();
  return std::move(*outcome);
}

}  // namespace

Window::Window(std::shared_ptr<detail::AppCore> core, std::string label)
    : m_core(std::move(core)), m_label(std::move(label)) {}

core::Result<void> Window::show() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.show(); });
}

core::Result<void> Window::hide() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.hide(); });
}

core::Result<void> Window::unminimize() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.unminimize(); });
}

core::Result<void> Window::set_focus() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.focus(); });
}

core::Result<void> Window::close() const {
  auto core = m_core;
  auto label = m_label;
  auto outcome = core->handle().run_on_main([core, label] { return core->close_window(label); });
  if (!outcome) return outcome.error();
  return *outcome;
}

core::Result<void> Window::set_position(system::Point position) const {
  return with_window(m_core, m_label, [position](NativeWindow& window) { return window.set_position(position); });
}

core::Result<void> Window::set_size(system::Size size) const {
  return with_window(m_core, m_label, [size](NativeWindow& window) { return window.set_size(size); });
}

core::Result<void> Window::start_dragging() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.start_dragging(); });
}

core::Result<void> Window::set_ignore_cursor_events(bool ignore) const {
  return with_window(m_core, m_label,
                     [ignore](NativeWindow& window) { return window.set_ignore_cursor_events(ignore); });
}

core::Result<void> Window::set_paint_shape(PaintShape shape) const {
  return with_window(m_core, m_label, [shape](NativeWindow& window) { return window.set_paint_shape(shape); });
}

core::Result<void> Window::raise_above_others() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.raise_above_others(); });
}

core::Result<system::Point> Window::position() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.position(); });
}

core::Result<system::Size> Window::size() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.size(); });
}

core::Result<system::Rect> Window::outer_bounds() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.outer_bounds(); });
}

core::Result<bool> Window::is_visible() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.is_visible(); });
}

core::Result<std::uint64_t> Window::native_id() const {
  return with_window(m_core, m_label, [](NativeWindow& window) { return window.native_id(); });
}

}  // namespace tarnwick::framework
