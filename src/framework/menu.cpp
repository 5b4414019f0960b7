#include "framework/menu.h"

namespace tarnwick::framework {

core::Result<void> Menu::append(MenuEntry entry) {
  if (const auto* item = std::get_if<MenuItem>(&entry)) {
    if (item->id.empty()) return core::Error("a menu item needs an id");
    if (find(item->id) != nullptr) return core::Error("the menu already has an item with the id " + item->id);
  }
  m_entries.push_back(std::move(entry));
  return core::ok();
}

const MenuItem* Menu::find(const std::string& id) const {
  for (const MenuEntry& entry : m_entries) {
    if (const auto* item = std::get_if<MenuItem>(&entry); item != nullptr && item->id == id) return item;
  }
  return nullptr;
}

MenuItem* Menu::find(const std::string& id) { return const_cast<MenuItem*>(static_cast<const Menu*>(this)->find(id)); }

}  // namespace tarnwick::framework
