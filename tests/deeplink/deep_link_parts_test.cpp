#include "deeplink/deep_link_parts.h"

#include <gtest/gtest.h>

#include "system/whatwg_url_parser.h"

namespace tarnwick::deeplink {
namespace {

struct Case {
  const char* link;
  const char* action;
  std::optional<std::string> state;  // the first "state" pair
};

// Links as the browser hands them over, read through the real URL parser first as the handler does.
TEST(DeepLinkParts, ActionsAndStatesOfTheLinksTheBrowserSends) {
  const Case cases[] = {
      {"tarnwick://record", "record", std::nullopt},
      {"tarnwick://RECORD/anything?x=1", "record", std::nullopt},
      {"tarnwick://Auth/x?state=1", "auth", "1"},
      {"tarnwick://auth?state=abc", "auth", "abc"},
      {"tarnwick://auth/?state=abc", "auth", "abc"},
      {"tarnwick://auth?x=1&state=a%2Bb+c", "auth", "a+b c"},
      {"tarnwick://auth?state=%zz", "auth", "%zz"},
      {"tarnwick://auth?state=%C3%A9", "auth", "\xC3\xA9"},
      {"tarnwick://auth?state=%FF", "auth", "\xEF\xBF\xBD"},
      {"tarnwick://auth?state=abc%", "auth", "abc%"},
      {"tarnwick://auth?state", "auth", std::nullopt},
      {"tarnwick://auth?State=abc", "auth", std::nullopt},
      {"tarnwick://auth", "auth", std::nullopt},
      {"tarnwick://auth?state=&state=abc", "auth", ""},
      {"tarnwick://auth?state=abc#top", "auth", "abc#top"},
      {"tarnwick://auth?&&state=a=b&", "auth", "a=b"},
      {"tarnwick://other", "other", std::nullopt},
      {"tarnwick://", "", std::nullopt},
      // An empty host: the action is empty, whatever the path says.
      {"tarnwick:///auth?state=x", "", "x"},
      {"tarnwick:///record", "", std::nullopt},
      // Blanks in the query are percent-encoded, tabs and newlines dropped, outer blanks trimmed.
      {"tarnwick://auth?state=a b", "auth", "a b"},
      {"tarnwick://auth?state=a\tb", "auth", "ab"},
      {" tarnwick://auth?state=a\nb\r\n", "auth", "ab"},
      {"TARNWICK://record", "record", std::nullopt},
  };
  const system::WhatwgUrlParser urls;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    auto normalised = urls.normalise(c.link);
    ASSERT_TRUE(normalised) << normalised.error().message;
    const DeepLinkParts parts = read_deep_link_parts(*normalised);
    EXPECT_EQ(parts.action, c.action);
    EXPECT_EQ(parts.first("state"), c.state);
  }
}

TEST(DeepLinkParts, TextWithoutSchemeSeparatorIsOneActionUpToTheQuery) {
  const DeepLinkParts parts = read_deep_link_parts("tarnwick:auth?state=abc");
  EXPECT_EQ(parts.action, "tarnwick:auth");
  EXPECT_EQ(parts.first("state"), "abc");
}

TEST(DeepLinkParts, TheParserRefusesWhatIsNoAddress) {
  const system::WhatwgUrlParser urls;
  for (const char* text : {"not a url", "", "://x", "tarnwick://a b", "tarnwick://h:99999", "tarnwick://[::1"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(urls.normalise(text));
  }
  EXPECT_FALSE(urls.normalise(std::string_view("tarnwick://record\0x", 19)));
}

}  // namespace
}  // namespace tarnwick::deeplink
