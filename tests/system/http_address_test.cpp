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
}

}  // namespace
}  // namespace tarnwick::system
