// The update test's build of the program: the version it was built as, and updates from the development
// back end on this machine, signed with the test's key. Linked in place of the product's release
// settings.

#include <cstdlib>
#include <string>
#include <string_view>

#include "config/release_settings.h"
#include "tests/e2e/update_test_key.h"

namespace tarnwick::config {
namespace {

// Without a usable port the endpoint is the discard port, which answers nothing.
std::string update_port() {
  const char* given = std::getenv(test::update_port_variable);
  const std::string_view port = given ? given : "";
  const bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
  return digits ? std::string(port) : "9";
}

}  // namespace

ReleaseSettings release_settings() {
  return {TARNWICK_FIXTURE_VERSION, "http://127.0.0.1:" + update_port() + "/updates/latest.json",
          test::update_test_signer().public_key_base64()};
}

}  // namespace tarnwick::config
