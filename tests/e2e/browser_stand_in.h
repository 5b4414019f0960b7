#pragma once
// The user's web browser, played by the test. A small script registered as the desktop's handler of
// web addresses (a desktop entry in XDG_DATA_HOME and the defaults in XDG_CONFIG_HOME's mimeapps.list,
// where xdg-open looks) writes down each address it is given; the test then loads the page itself and
// follows its link as a browser would, handing a link of another scheme back to the desktop through
// xdg-open. Set up before the program starts: the program adds its own scheme to the same list.

#include <chrono>
#include <filesystem>
#include <string>

#include "core/result.h"

namespace tarnwick::test {

class BrowserStandIn {
 public:
  BrowserStandIn(const std::filesystem::path& folder, const std::filesystem::path& config_home,
                 const std::filesystem::path& data_home);

  // The next address the desktop asked the browser to open. Past `timeout`, it keeps waiting while an
  // xdg-open of an address that starts with `opening` still runs: the program has asked, and on a busy
  // machine the desktop's scripts take long to find the browser.
  core::Result<std::string> next_address(std::chrono::milliseconds timeout, const std::string& opening = {});

 private:
  std::filesystem::path m_log;
  std::size_t m_read = 0;  // addresses already answered
};

// Loads the development back end's sign-in page at `address`, presses its "Sign in" link and hands the
// link it is sent on to (a "tarnwick://auth" link) to xdg-open. Answers that link.
core::Result<std::string> follow_sign_in_page(const std::string& address);

}  // namespace tarnwick::test
