#include "framework/plugins/deep_link/deep_link_registration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"

namespace tarnwick::framework {
namespace {

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

SchemeHandler tarnwick_handler(std::string executable = "/opt/tarnwick/tarnwick-desktop") {
  return {"com.tarnwick.desktop.desktop", "Tarnwick Desktop", std::move(executable), {"tarnwick"}};
}

TEST(ExtractDeepLinks, KeepsArgumentsThatStartWithTheSchemeExactly) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> links;
  };
  const Case cases[] = {
      {{"/usr/bin/tarnwick"}, {}},
      {{}, {}},
      {{"/usr/bin/tarnwick", "tarnwick://record"}, {"tarnwick://record"}},
      {{"/usr/bin/tarnwick", "--flag", "tarnwick://auth?state=x", "/tmp/file", "tarnwick://record"},
       {"tarnwick://auth?state=x", "tarnwick://record"}},
      {{"/usr/bin/tarnwick", "TARNWICK://auth", "tarnwick:/", "tarnwick:", "xtarnwick://a", " tarnwick://a"}, {}},
      {{"/usr/bin/tarnwick", "tarnwick://"}, {"tarnwick://"}},
      // The executable itself never counts, whatever it is called.
      {{"tarnwick://record"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_EQ(extract_deep_links(c.arguments, {"tarnwick"}), c.links);
  }
}

TEST(DesktopEntry, DeclaresTheSchemeAndQuotesOnlyAPathThatNeedsIt) {
  // Bare: the generic xdg-open runs the first word of Exec as it stands, quotes included.
  auto plain = desktop_entry_text(tarnwick_handler());
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->find("\nExec=/opt/tarnwick/tarnwick-desktop %u\n"), std::string::npos) << *plain;
  EXPECT_NE(plain->find("\nMimeType=x-scheme-handler/tarnwick;\n"), std::string::npos);
  EXPECT_EQ(plain->rfind("[Desktop Entry]\n", 0), 0u);

  auto awkward = desktop_entry_text(tarnwick_handler("/home/a b/100%/$x\\y\"z"));
  ASSERT_TRUE(awkward);
  EXPECT_NE(awkward->find("Exec=\"/home/a b/100%%/\\\\$x\\\\\\\\y\\\\\"z\" %u\n"), std::string::npos) << *awkward;

  EXPECT_FALSE(desktop_entry_text(tarnwick_handler("/bad\npath")));
}

TEST(DefaultHandlers, SetsTheSchemeAndKeepsEverythingElse) {
  const SchemeHandler handler = tarnwick_handler();
  struct Case {
    const char* current;
    const char* expected;
  };
  const Case cases[] = {
      {"", "[Default Applications]\nx-scheme-handler/tarnwick=com.tarnwick.desktop.desktop;\n"},
      {"[Added Associations]\ntext/plain=gedit.desktop;\n",
       "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
       "x-scheme-handler/tarnwick=com.tarnwick.desktop.desktop;\n"},
      {"[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/tarnwick=old.desktop;\n\n[Other]\na=b\n",
       "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/tarnwick=com.tarnwick.desktop.desktop;\n"
       "\n[Other]\na=b\n"},
      {"[Default Applications]\ntext/html=firefox.desktop\n\n[Other]\na=b\n",
       "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/tarnwick=com.tarnwick.desktop.desktop;\n"
       "\n[Other]\na=b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    EXPECT_EQ(with_default_handlers(c.current, handler), c.expected);
  }
}

TEST(RegisterSchemeHandler, WritesOnlyWhatIsMissingOrDifferent) {
  test::TempFolder folder;
  const DesktopFolders folders{folder / "share/applications", folder / "config/mimeapps.list"};

  auto first = register_scheme_handler(tarnwick_handler(), folders);
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_TRUE(first->desktop_entry_written);
  EXPECT_TRUE(first->defaults_written);
  const std::string entry = read(folders.applications / "com.tarnwick.desktop.desktop");
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/tarnwick;"), std::string::npos);
  EXPECT_NE(read(folders.mimeapps_list).find("x-scheme-handler/tarnwick=com.tarnwick.desktop.desktop;"),
            std::string::npos);

  auto again = register_scheme_handler(tarnwick_handler(), folders);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->desktop_entry_written);
  EXPECT_FALSE(again->defaults_written);

  // The program moved: only the entry changes.
  auto moved = register_scheme_handler(tarnwick_handler("/usr/local/bin/tarnwick-desktop"), folders);
  ASSERT_TRUE(moved);
  EXPECT_TRUE(moved->desktop_entry_written);
  EXPECT_FALSE(moved->defaults_written);

  // Another program took the scheme: it is taken back.
  std::ofstream(folders.mimeapps_list) << "[Default Applications]\nx-scheme-handler/tarnwick=other.desktop\n";
  auto retaken = register_scheme_handler(tarnwick_handler("/usr/local/bin/tarnwick-desktop"), folders);
  ASSERT_TRUE(retaken);
  EXPECT_FALSE(retaken->desktop_entry_written);
  EXPECT_TRUE(retaken->defaults_written);
}

}  // namespace
}  // namespace tarnwick::framework
