#pragma once
// What the program's windows show, read as a screen reader reads it: the AT-SPI tree of one process
// (its web pages included), each element with its role, name, place on screen and state. Read afresh on
// every call. For the whole-program tests; one test thread.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/spawned_process.h"

namespace tarnwick::test {

// How long the program's pages may take to show what a test waits for.
inline constexpr std::chrono::seconds page_limit{30};

struct PageElement {
  std::string role;  // AT-SPI's role name: "push button", "dialog", "heading", "check box", ...
  std::string name;
  std::string text;  // what a text element (paragraph, entry, ...) holds, its first few hundred characters
  ScreenBox box;
  bool showing = false;
  bool checked = false;  // checked or pressed
};

class PageReader {
 public:
  explicit PageReader(pid_t program);

  // Every element of the program's windows, depth first.
  std::vector<PageElement> elements() const;
  // The first showing element with this role and name.
  std::optional<PageElement> find(std::string_view role, std::string_view name) const;
  // The first showing element with this role whose text is `text`.
  std::optional<PageElement> find_text(std::string_view role, std::string_view text) const;
  // One line per showing element, for failure messages.
  std::string describe() const;

 private:
  pid_t m_program;
};

// The settings page is on screen.
bool shows_settings_page(const PageReader& page);

}  // namespace tarnwick::test
