#include "session/own_tray_icon.h"

#include <variant>

#include "description/step_text.h"
#include "session/capture_worker.h"

namespace tarnwick::session {

namespace {

// The roles tray hosts give their items and menu entries.
constexpr const char* host_item_roles[] = {"AXButton",     "AXMenuButton",  "AXPopUpButton", "AXImage",
                                           "AXStaticText", "AXMenuBarItem", "AXMenuItem"};

void add_texts_for(std::set<std::string>& texts, const std::string& label) {
  if (label.empty()) return;
  for (const char* role : host_item_roles) texts.insert(description::compose_step_text(label, role));
}

}  // namespace

std::set<std::string> own_tray_step_texts(const framework::TrayState& tray) {
  std::set<std::string> texts;
  add_texts_for(texts, tray.tooltip);  // the indicator's title, which hosts name the item by
  for (const framework::MenuEntry& entry : tray.menu.entries()) {
    if (const auto* item = std::get_if<framework::MenuItem>(&entry)) add_texts_for(texts, item->text);
  }
  texts.erase(fallback_step_text);  // a blank label says nothing about whose item it is
  return texts;
}

description::ElementDescription recognise_own_tray_icon(description::ElementDescription found, std::int64_t layer,
                                                        const OwnTrayTexts& own_texts) {
  if (layer != 0 && found.kind == description::ElementDescription::Kind::Text && own_texts &&
      own_texts().contains(found.text)) {
    return description::ElementDescription::own_dock_icon();
  }
  return found;
}

}  // namespace tarnwick::session
