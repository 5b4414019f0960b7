#pragma once
// A tray icon for tests: it records what it was asked to show (in `FakeTrayState`, shared with the
// fake backend so tests can read it after the tray is gone) and lets tests choose a menu item.
// `fail_next` makes the next request of that name fail. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/native_tray.h"

namespace tarnwick::framework::fake {

struct FakeTrayState {
  TrayState shown;
  std::vector<std::string> requests;     // "set_menu", "set_icon", ... in order
  std::optional<std::string> fail_next;  // the next request of this name fails
  bool destroyed = false;
  TrayItemHandler on_item;
};

class FakeTray final : public NativeTray {
 public:
  explicit FakeTray(std::shared_ptr<FakeTrayState> state);
  ~FakeTray() override;

  core::Result<void> set_menu(const Menu& menu) override;
  core::Result<void> set_icon(const std::optional<Image>& icon, bool is_template) override;
  core::Result<void> set_tooltip(const std::string& tooltip) override;
  core::Result<void> set_title(const std::string& title) override;
  core::Result<void> set_visible(bool visible) override;

 private:
  core::Result<void> request(const std::string& name);
  std::shared_ptr<FakeTrayState> m_state;
};

}  // namespace tarnwick::framework::fake
