#include "description/step_text.h"

#include <algorithm>
#include <array>

#include "description/unicode_text.h"

namespace tarnwick::description {

namespace {

constexpr std::array<std::string_view, 17> clickable_roles = {"AXRow",
                                                              "AXLink",
                                                              "AXCell",
                                                              "AXButton",
                                                              "AXSlider",
                                                              "AXMenuItem",
                                                              "AXCheckBox",
                                                              "AXTextArea",
                                                              "AXComboBox",
                                                              "AXTextField",
                                                              "AXMenuButton",
                                                              "AXPopUpButton",
                                                              "AXMenuBarItem",
                                                              "AXRadioButton",
                                                              "AXIncrementor",
                                                              "AXSecureTextField",
                                                              "AXDisclosureTriangle"};

constexpr std::array<std::string_view, 18> container_roles = {
    "AXList",     "AXGroup",      "AXTable",      "AXSheet",      "AXWindow",     "AXDrawer",
    "AXWebArea",  "AXToolbar",    "AXMenuBar",    "AXOutline",    "AXBrowser",    "AXUnknown",
    "AXTabGroup", "AXScrollArea", "AXSplitGroup", "AXLayoutArea", "AXRadioGroup", "AXApplication"};

struct Phrase {
  std::string_view prefix;
  std::string_view suffix;
};

Phrase phrase_for(std::string_view role) {
  if (role == "AXTab" || role == "AXRadioButton") return {"Select '", "'"};
  if (role == "AXLink") return {"Click on the '", "' link"};
  if (role == "AXMenuItem" || role == "AXMenuBarItem") return {"Click on '", "' menu"};
  if (role == "AXCheckBox") return {"Toggle '", "'"};
  if (role == "AXTextArea" || role == "AXTextField" || role == "AXSecureTextField")
    return {"Click on the '", "' field"};
  return {"Click on '", "'"};
}

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& roles, std::string_view role) {
  return std::find(roles.begin(), roles.end(), role) != roles.end();
}

}  // namespace

std::string compose_step_text(std::string_view label, std::string_view role) {
  std::string text = collapse_white_space(label);
  if (text.empty()) return "Click here";
  if (scalar_count(text) > max_label_length) {
    // The cut may end in a space (the collapse left single ones); the "..." follows the last word.
    text = trim_white_space(first_scalars(text, cut_length)) + "...";
  }
  const Phrase phrase = phrase_for(role);
  return std::string(phrase.prefix) + text + std::string(phrase.suffix);
}

bool is_clickable_role(std::string_view role) { return listed(clickable_roles, role); }

bool is_container_role(std::string_view role) { return listed(container_roles, role); }

}  // namespace tarnwick::description
