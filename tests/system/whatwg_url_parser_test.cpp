#include "system/whatwg_url_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnwick::system {
namespace {

struct Case {
  std::string address;
  std::optional<std::string> normalised;  // none: not an address
};

// Addresses of the program's own kind of scheme, written back as a browser writes them.
TEST(WhatwgUrlParser, WritesAddressesBackAsBrowsersDo) {
  const Case cases[] = {
      {"tarnwick://record", "tarnwick://record"},
      {"TARNWICK://Record/A?B#C", "tarnwick://Record/A?B#C"},
      // An empty host keeps its place: the path is no host.
      {"tarnwick:///auth?state=x", "tarnwick:///auth?state=x"},
      {"tarnwick:///record", "tarnwick:///record"},
      {"tarnwick://", "tarnwick://"},
      {"tarnwick://?x", "tarnwick://?x"},
      {"tarnwick://#f", "tarnwick://#f"},
      // Outer blanks and controls are trimmed, tabs and newlines dropped anywhere.
      {" \x01tarnwick://record \n", "tarnwick://record"},
      {"tarn\twick://rec\nord?state=a\tb", "tarnwick://record?state=ab"},
      // Each part percent-encodes its own set and leaves "%" alone.
      {"tarnwick://auth?state=a b&x=\"<>#frag ment`", "tarnwick://auth?state=a%20b&x=%22%3C%3E#frag%20ment%60"},
      {"tarnwick://auth/p a\"t^h{}`?q", "tarnwick://auth/p%20a%22t%5Eh%7B%7D%60?q"},
      {"tarnwick://ex%ample/%zz?state=%zz%41", "tarnwick://ex%ample/%zz?state=%zz%41"},
      {"tarnwick://\xC3\xA9/\xC3\xA9?\xC3\xA9#\xC3\xA9", "tarnwick://%C3%A9/%C3%A9?%C3%A9#%C3%A9"},
      {std::string("tarnwick://h/\0?\0#\0x", 19), "tarnwick://h/%00?%00#%00x"},
      {"tarnwick://h/a\\b", "tarnwick://h/a\\b"},
      // Dot segments, user information and ports.
      {"tarnwick://u:p@h:0080/a/../b/./c/%2e%2E/d/.", "tarnwick://u:p@h:80/b/d/"},
      {"tarnwick://a@b@h/", "tarnwick://a%40b@h/"},
      {"tarnwick://u:p:q@h", "tarnwick://u:p%3Aq@h"},
      {"tarnwick://@h", "tarnwick://h"},
      {"tarnwick://h:/x", "tarnwick://h/x"},
      {"tarnwick://h:65535", "tarnwick://h:65535"},
      // IPv6 hosts in their shortest form.
      {"tarnwick://[0:0::1]/", "tarnwick://[::1]/"},
      {"tarnwick://[1:0:0:2:0:0:0:3]", "tarnwick://[1:0:0:2::3]"},
      {"tarnwick://[::ffff:127.0.0.1]", "tarnwick://[::ffff:7f00:1]"},
      // Without "//" the rest is one opaque path.
      {"tarnwick:auth?state=abc", "tarnwick:auth?state=abc"},
      {"tarnwick:a b?x", "tarnwick:a b?x"},
      {"tarnwick:a ?x", "tarnwick:a%20?x"},
      {"tarnwick:", "tarnwick:"},
      {"tarnwick:/", "tarnwick:/"},
      {"tarnwick:/.//x", "tarnwick:/.//x"},
      {"tarnwick:/a/..//x", "tarnwick:/.//x"},
      {"web+x.y-z://h", "web+x.y-z://h"},
      // Not addresses.
      {"tarnwick://h:1a", std::nullopt},
      {"tarnwick://h:99999", std::nullopt},
      {"tarnwick://a b", std::nullopt},
      {"tarnwick://h^", std::nullopt},
      {"tarnwick://h|", std::nullopt},
      {std::string("tarnwick://record\0x", 19), std::nullopt},
      {"tarnwick://x@", std::nullopt},
      {"tarnwick://u@:1", std::nullopt},
      {"tarnwick://[::1", std::nullopt},
      {"tarnwick://[1::2::3]", std::nullopt},
      {"tarnwick://[1:2:3]", std::nullopt},
      {"tarnwick://[::1.2.3]", std::nullopt},
      {"tarnwick://[::01.2.3.4]", std::nullopt},
      {"not a url", std::nullopt},
      {"", std::nullopt},
      {"://x", std::nullopt},
      {"1tarnwick://x", std::nullopt},
      {"tarnwick", std::nullopt},
      // Schemes with rules of their own are not read here.
      {"http://example.org/", std::nullopt},
      {"FILE:///tmp", std::nullopt},
  };
  const WhatwgUrlParser urls;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const auto normalised = urls.normalise(c.address);
    if (c.normalised) {
      ASSERT_TRUE(normalised) << normalised.error().message;
      EXPECT_EQ(*normalised, *c.normalised);
    } else {
      EXPECT_FALSE(normalised) << *normalised;
    }
  }
}

// What the parser writes reads back as itself.
TEST(WhatwgUrlParser, ItsOwnTextReadsBackUnchanged) {
  const WhatwgUrlParser urls;
  for (const char* address : {"tarnwick:/a/..//x", "tarnwick://a@b@h/", "tarnwick://auth?state=a b#x y",
                              "tarnwick://[1:0:0:2:0:0:0:3]", "tarnwick:a ?x"}) {
    SCOPED_TRACE(address);
    const auto once = urls.normalise(address);
    ASSERT_TRUE(once);
    const auto twice = urls.normalise(*once);
    ASSERT_TRUE(twice);
    EXPECT_EQ(*twice, *once);
  }
}

}  // namespace
}  // namespace tarnwick::system
