#include "tests/e2e/browser_stand_in.h"

#include <httplib.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"

namespace tarnwick::test {
namespace {

constexpr const char* desktop_entry_name = "tarnwick-test-browser.desktop";

void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> lines_of(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Whether an xdg-open process is opening an address that starts with `prefix`.
bool xdg_open_runs(const std::string& prefix) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    if (!in) continue;
    bool is_xdg_open = false, opens_prefix = false;
    for (std::string argument; std::getline(in, argument, '\0');) {
      is_xdg_open = is_xdg_open || std::filesystem::path(argument).filename() == "xdg-open";
      opens_prefix = opens_prefix || argument.starts_with(prefix);
    }
    if (is_xdg_open && opens_prefix) return true;
  }
  return false;
}

}  // namespace

BrowserStandIn::BrowserStandIn(const std::filesystem::path& folder, const std::filesystem::path& config_home,
                               const std::filesystem::path& data_home)
    : m_log(folder / "browser-opened.txt") {
  const std::filesystem::path script = folder / "browser";
  // A line per address; the whole line is written at once so that the test never reads half of one.
  write_text(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_log.string() + "'\n");
  chmod(script.c_str(), 0755);
  std::filesystem::create_directories(data_home / "applications");
  write_text(data_home / "applications" / desktop_entry_name,
             "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + script.string() +
                 " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
  std::filesystem::create_directories(config_home);
  write_text(config_home / "mimeapps.list", std::string("[Default Applications]\nx-scheme-handler/http=") +
                                                desktop_entry_name + "\nx-scheme-handler/https=" + desktop_entry_name +
                                                "\n");
}

core::Result<std::string> BrowserStandIn::next_address(std::chrono::milliseconds timeout, const std::string& opening) {
  std::vector<std::string> lines;
  const auto arrived = [&] { return (lines = lines_of(m_log)).size() > m_read; };
  bool answered = eventually(arrived, timeout);
  while (!answered && !opening.empty() && xdg_open_runs(opening))
    answered = eventually(arrived, std::chrono::seconds(1));
  if (!answered && !arrived()) return core::Error("the browser was asked to open nothing");
  return lines[m_read++];
}

core::Result<std::string> follow_sign_in_page(const std::string& address) {
  std::smatch parts;
  if (!std::regex_match(address, parts, std::regex(R"((http://[^/]+)(/.*))")))
    return core::Error("not an address of the development back end: " + address);
  httplib::Client browser(parts[1].str());
  auto page = browser.Get(parts[2].str());
  if (!page || page->status != 200) return core::Error("the sign-in page did not load: " + address);
  std::smatch button;
  if (!std::regex_search(page->body, button, std::regex("id=\"sign-in\" href=\"([^\"]+)\"")))
    return core::Error("the sign-in page has no sign-in link: " + page->body);
  const std::string target = std::regex_replace(button[1].str(), std::regex("&amp;"), "&");
  auto approved = browser.Get(target);
  if (!approved || approved->status != 302) return core::Error("pressing sign-in sent the browser nowhere");
  const std::string link = approved->get_header_value("Location");
  // A browser hands a scheme it does not know to the desktop.
  auto opener = SpawnedProcess::start({"/usr/bin/xdg-open", link});
  if (!opener) return opener.error();
  auto status = (*opener)->wait_exit(std::chrono::seconds(20));
  if (!status || *status != 0) return core::Error("xdg-open did not hand the link over: " + link);
  return link;
}

}  // namespace tarnwick::test
