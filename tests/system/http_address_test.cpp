#include "system/http_address.h"

#include <gtest/gtest.h>

namespace tarnwick::system {
namespace {

TEST(HttpAddress, OnlyAbsoluteHttpAddressesWithAHostPass) {
  struct Case {
    const char* address;
    bool absolute;
  };
  const Case cases[] = {
      {"https://api.tarnwick.example/fn/", true},
      {"http://127.0.0.1:8080", true},
      {"HTTPS://Example.com", true},
      {"http://user:pw@host:1/x?y#z", true},
      {"http://[::1]:9/", true},
      {"https://host?query", true},
      {"", false},
      {"uploadimage2http", false},
      {"127.0.0.1:8080/", false},
      {"localhost:8080", false},
      {"//host/path", false},
      {"http://", false},
      {"http:///path", false},
      {"http://:80/", false},
      {"http://host:8o/", false},
      {"http://[]/", false},
      {"http://[::1/", false},
      {"ftp://host/", false},
      {"file:///etc/passwd", false},
      {" https://host/", false},
      {"https://ho st/", false},
      {"https://host/\n", false},
  };
  for (const auto& [address, absolute] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(is_absolute_http_address(address), absolute);
  }
  EXPECT_TRUE(check_base_address("the web address", "https://web.example"));
  EXPECT_EQ(check_base_address("the web address", "web.example").error().message,
            "URL rejected: the web address is not an absolute http or https address");
  EXPECT_TRUE(check_base_address("the web address", "http://127.0.0.1:9"));
  EXPECT_EQ(check_base_address("the web address", "http://web.example").error().message,
            "URL rejected: the web address is plain http to a host other than this computer");
}

TEST(HttpAddress, SchemeIsReadFromTheOpeningWithoutRegardToCase) {
  struct Case {
    const char* address;
    std::optional<HttpScheme> scheme;
  };
  const Case cases[] = {
      {"https://host/", HttpScheme::Https}, {"HTTPS://host", HttpScheme::Https}, {"http://", HttpScheme::Http},
      {"Http://host", HttpScheme::Http},    {"https:/host", std::nullopt},       {"httpx://host", std::nullopt},
      {" https://host", std::nullopt},      {"mailto:a@b", std::nullopt},        {"", std::nullopt},
  };
  for (const auto& [address, scheme] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(http_scheme_of(address), scheme);
  }
}

TEST(HttpAddress, PlainHttpOnlyToLoopback) {
  struct Case {
    const char* address;
    bool allowed;
  };
  const Case cases[] = {
      {"https://updates.example/latest.json", true},
      {"HTTPS://Updates.Example", true},
      {"http://127.0.0.1:8080/latest.json", true},
      {"http://127.255.3.9/", true},
      {"http://localhost:1420/", true},
      {"http://LOCALHOST/", true},
      {"http://[::1]:9/", true},
      {"http://someone@127.0.0.1/", true},
      {"http://updates.example/latest.json", false},
      {"http://10.0.0.1/", false},
      {"http://128.0.0.1/", false},
      {"http://127.0.0.1.evil.example/", false},
      {"http://localhost.evil.example/", false},
      {"http://127.0.0.1@evil.example/", false},
      {"http://127.1/", false},
      {"http://127.0.0.01/", false},
      {"http://127.0.0.256/", false},
      {"http://127.0.0./", false},
      {"http://[::2]/", false},
      {"http://[::ffff:127.0.0.1]/", false},
      {"ftp://127.0.0.1/", false},
      {"127.0.0.1:8080", false},
      {"", false},
  };
  for (const auto& [address, allowed] : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(is_https_or_loopback_address(address), allowed);
  }
}

}  // namespace
}  // namespace tarnwick::system
