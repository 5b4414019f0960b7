#include "core/text.h"

#include <gtest/gtest.h>

namespace tarnwick::core::text {
namespace {

TEST(Text, LowerCasesAndTrimsAsciiOnly) {
  EXPECT_EQ(ascii_lower("Content-Type: ÄB"),
            "content-type: \xC3\x84"
            "b");
  EXPECT_EQ(trim("  \t a b \r\n"), "a b");
  EXPECT_EQ(trim(" \t "), "");
  EXPECT_EQ(trim("\"utf-8\" ", " \""), "utf-8");
}

TEST(Text, StartsWithIgnoringAsciiCaseOnly) {
  struct Case {
    std::string_view text, prefix;
    bool starts;
  };
  for (const Case& c : {Case{"HTTPS://host", "https://", true}, Case{"https://host", "HTTPS://", true},
                        Case{"Firefox", "firefox", true}, Case{"anything", "", true}, Case{"http", "http://", false},
                        Case{"xhttp://", "http://", false}, Case{"\xC3\x84", "\xC3\xA4", false},
                        Case{"[ttp", "{ttp", false}, Case{"@ttp", "`ttp", false}}) {
    EXPECT_EQ(starts_with_ignoring_case(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;
  }
}

TEST(Text, PercentEncodingRoundTripsAndKeepsMalformedEscapes) {
  struct Case {
    std::string_view encoded, decoded;
  };
  for (const Case& c : {Case{"a%20b%2F%C3%A9", "a b/\xC3\xA9"}, Case{"%41%4a%4A", "AJJ"}, Case{"%", "%"},
                        Case{"%4", "%4"}, Case{"%zz%", "%zz%"}, Case{"100%", "100%"}}) {
    EXPECT_EQ(percent_decode(c.encoded), c.decoded) << c.encoded;
  }
  EXPECT_EQ(percent_encode("a b/\xC3\xA9~", "-._~"), "a%20b%2F%C3%A9~");
  EXPECT_EQ(percent_encode("a b*", "*", SpaceAsPlus::Yes), "a+b*");
  EXPECT_EQ(percent_decode(percent_encode("\x01 \xFF%", "")), "\x01 \xFF%");
}

}  // namespace
}  // namespace tarnwick::core::text
