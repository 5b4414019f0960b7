#include "framework/plugins/global_shortcut/shortcut.h"

#include <gtest/gtest.h>

namespace tarnwick::framework {
namespace {

TEST(ParseShortcut, AcceptsModifiersAndKeyInAnyLetterCase) {
  struct Case {
    const char* text;
    Modifiers modifiers;
    const char* key;
  };
  const Modifiers super_alt = Modifiers(Modifier::Super).with(Modifier::Alt);
  const Case cases[] = {
      {"super+alt+3", super_alt, "3"},
      {"SUPER+Alt+4", super_alt, "4"},
      {"alt+super+3", super_alt, "3"},
      {" super + alt + 3 ", super_alt, "3"},
      {"cmd+option+3", super_alt, "3"},
      {"Ctrl+Shift+a", Modifiers(Modifier::Control).with(Modifier::Shift), "A"},
      {"control+F12", Modifier::Control, "F12"},
      {"meta+esc", Modifier::Super, "Escape"},
      {"shift+PageDown", Modifier::Shift, "PageDown"},
      {"7", Modifiers(), "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto shortcut = parse_shortcut(c.text);
    ASSERT_TRUE(shortcut) << shortcut.error().message;
    EXPECT_EQ(shortcut->modifiers, c.modifiers);
    EXPECT_EQ(shortcut->key, c.key);
  }
}

TEST(ParseShortcut, RejectsMalformedTextsNamingTheProblem) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "empty text"},
      {"   ", "empty text"},
      {"super+alt", "missing key"},
      {"super+alt+", "missing key"},
      {"super++3", "empty part"},
      {"+3", "empty part"},
      {"hyper+3", "unknown modifier \"hyper\""},
      {"3+super", "unknown modifier \"3\""},
      {"super+alt+33", "unknown key \"33\""},
      {"super+F25", "unknown key \"f25\""},
      {"super+F0", "unknown key \"f0\""},
      {"super+é", "unknown key"},
      {"super+Super+3", "repeated modifier \"super\""},
      {"cmd+super+3", "repeated modifier \"super\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto shortcut = parse_shortcut(c.text);
    ASSERT_FALSE(shortcut);
    EXPECT_NE(shortcut.error().message.find(std::string("invalid shortcut \"") + c.text + "\""), std::string::npos)
        << shortcut.error().message;
    EXPECT_NE(shortcut.error().message.find(c.reason), std::string::npos) << shortcut.error().message;
  }
}

TEST(ParseShortcut, CanonicalTextRoundTrips) {
  for (const char* text : {"super+alt+3", "ALT+SUPER+3", "shift+ctrl+alt+super+F1"}) {
    SCOPED_TRACE(text);
    auto shortcut = parse_shortcut(text);
    ASSERT_TRUE(shortcut);
    auto again = parse_shortcut(to_string(*shortcut));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *shortcut);
  }
  EXPECT_EQ(to_string(*parse_shortcut("Alt+Super+3")), "super+alt+3");
}

}  // namespace
}  // namespace tarnwick::framework
