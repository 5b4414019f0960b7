#include "framework/fake/fake_tray.h"

#include <utility>

namespace tarnwick::framework::fake {

FakeTray::FakeTray(std::shared_ptr<FakeTrayState> state) : m_state(std::move(state)) {}

FakeTray::~FakeTray() {
  m_state->destroyed = true;
  m_state->on_item = nullptr;
}

core::Result<void> FakeTray::request(const std::string& name) {
  m_state->requests.push_back(name);
  if (m_state->fail_next == name) {
    m_state->fail_next.reset();
    return core::Error(name + " failed");
  }
  return core::ok();
}

core::Result<void> FakeTray::set_menu(const Menu& menu) {
  if (auto done = request("set_menu"); !done) return done;
  m_state->shown.menu = menu;
  return core::ok();
}

core::Result<void> FakeTray::set_icon(const std::optional<Image>& icon, bool is_template) {
  if (auto done = request("set_icon"); !done) return done;
  m_state->shown.icon = icon;
  m_state->shown.icon_is_template = is_template;
  return core::ok();
}

core::Result<void> FakeTray::set_tooltip(const std::string& tooltip) {
  if (auto done = request("set_tooltip"); !done) return done;
  m_state->shown.tooltip = tooltip;
  return core::ok();
}

core::Result<void> FakeTray::set_title(const std::string& title) {
  if (auto done = request("set_title"); !done) return done;
  m_state->shown.title = title;
  return core::ok();
}

core::Result<void> FakeTray::set_visible(bool visible) {
  if (auto done = request("set_visible"); !done) return done;
  m_state->shown.visible = visible;
  return core::ok();
}

}  // namespace tarnwick::framework::fake
