#include "description/step_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::description {
namespace {

TEST(StepText, PhraseFollowsTheRole) {
  struct Case {
    const char* role;
    const char* text;
  };
  const Case cases[] = {
      {"AXButton", "Click on 'Save'"},
      {"", "Click on 'Save'"},
      {"AXStaticText", "Click on 'Save'"},
      {"axbutton", "Click on 'Save'"},
      {"AXTab", "Select 'Save'"},
      {"AXRadioButton", "Select 'Save'"},
      {"AXLink", "Click on the 'Save' link"},
      {"AXMenuItem", "Click on 'Save' menu"},
      {"AXMenuBarItem", "Click on 'Save' menu"},
      {"AXCheckBox", "Toggle 'Save'"},
      {"AXTextArea", "Click on the 'Save' field"},
      {"AXTextField", "Click on the 'Save' field"},
      {"AXSecureTextField", "Click on the 'Save' field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    EXPECT_EQ(compose_step_text("Save", c.role), c.text);
  }
}

TEST(StepText, LabelIsNormalisedAndCut) {
  const std::string sixty(60, 'a');
  const std::string cut_at_space = std::string(56, 'b') + " cdef";  // 61 characters, 57th is a space
  const std::string e_acute = "\xC3\xA9";
  std::string sixty_one_accented;
  for (int i = 0; i < 61; ++i) sixty_one_accented += e_acute;
  std::string fifty_seven_accented;
  for (int i = 0; i < 57; ++i) fifty_seven_accented += e_acute;

  struct Case {
    std::string label;
    std::string text;
  };
  const Case cases[] = {
      {"  Two\n   words \t", "Click on 'Two words'"},
      {" \n\t ", "Click here"},
      {"", "Click here"},
      {"\xC2\xA0"
       "No"
       "\xE3\x80\x80"
       "break"
       "\xE2\x80\xA8",
       "Click on 'No break'"},  // NBSP, ideographic space, LS
      {sixty, "Click on '" + sixty + "'"},
      {sixty + "z", "Click on '" + std::string(57, 'a') + "...'"},
      {cut_at_space, "Click on '" + std::string(56, 'b') + "...'"},
      {sixty_one_accented, "Click on '" + fifty_seven_accented + "...'"},
      {"Don't", "Click on 'Don't'"},
      // A byte that starts no sequence and its two stray continuation bytes are three characters.
      {std::string(58, 'a') + "\xF8\x80\x80", "Click on '" + std::string(57, 'a') + "...'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(compose_step_text(c.label, "AXButton"), c.text);
  }
}

TEST(StepText, RoleTables) {
  for (const char* role : {"AXRow", "AXLink", "AXCell", "AXButton", "AXSlider", "AXMenuItem", "AXCheckBox",
                           "AXTextArea", "AXComboBox", "AXTextField", "AXMenuButton", "AXPopUpButton", "AXMenuBarItem",
                           "AXRadioButton", "AXIncrementor", "AXSecureTextField", "AXDisclosureTriangle"}) {
    EXPECT_TRUE(is_clickable_role(role)) << role;
    EXPECT_FALSE(is_container_role(role)) << role;
  }
  for (const char* role : {"", "AXStaticText", "AXTab", "AXImage", "AXGroup", "AXButton "})
    EXPECT_FALSE(is_clickable_role(role)) << role;
  for (const char* role : {"AXList", "AXGroup", "AXTable", "AXSheet", "AXWindow", "AXDrawer", "AXWebArea", "AXToolbar",
                           "AXMenuBar", "AXOutline", "AXBrowser", "AXUnknown", "AXTabGroup", "AXScrollArea",
                           "AXSplitGroup", "AXLayoutArea", "AXRadioGroup", "AXApplication"})
    EXPECT_TRUE(is_container_role(role)) << role;
  EXPECT_FALSE(is_container_role("axlist"));
}

}  // namespace
}  // namespace tarnwick::description
