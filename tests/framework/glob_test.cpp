#include "framework/glob.h"

#include <gtest/gtest.h>

namespace tarnwick::framework {
namespace {

TEST(GlobPattern, MatchesTheWholeTextCaseSensitively) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "mainx", false},
      {"https://*", "https://a/b/c", true},
      {"https://*", "http://a", false},
      {"*", "", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"?ain", "main", true},
      {"mailto:*", "mailto:", true},
      {"", "", true},
      {"", "x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlobPattern(c.pattern).matches(c.text), c.matches) << c.pattern << " vs " << c.text;
  }
}

}  // namespace
}  // namespace tarnwick::framework
