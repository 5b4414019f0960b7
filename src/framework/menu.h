#pragma once
// Menus as values: items with an id, a text, an enabled flag and an optional check mark, and separators,
// in order. A menu is built up and handed whole to the tray, which shows it; a choice comes back as a
// `MenuEvent` with the item's id. Plain values, any thread; an item that cannot be added is an error.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/result.h"

namespace tarnwick::framework {

struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<bool> checked;  // set: a check item, marked or not

  bool operator==(const MenuItem&) const = default;
};

struct MenuSeparator {
  bool operator==(const MenuSeparator&) const = default;
};

using MenuEntry = std::variant<MenuItem, MenuSeparator>;

class Menu {
 public:
  // Fails for an item without an id or with the id of an item already in the menu.
  core::Result<void> append(MenuEntry entry);
  const std::vector<MenuEntry>& entries() const { return m_entries; }
  const MenuItem* find(const std::string& id) const;
  MenuItem* find(const std::string& id);

  bool operator==(const Menu&) const = default;

 private:
  std::vector<MenuEntry> m_entries;
};

struct MenuEvent {
  std::string id;
};

}  // namespace tarnwick::framework
