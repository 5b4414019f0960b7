#include "tests/e2e/sanitizer_reports.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

namespace tarnwick::test {
namespace {

// The value of `log_path` in a sanitizer's option text ("name=value" pairs joined by ':').
std::string log_path_in(std::string_view options) {
  constexpr std::string_view key = "log_path=";
  std::size_t start = 0;
  while (start <= options.size()) {
    const std::size_t end = std::min(options.find(':', start), options.size());
    const std::string_view option = options.substr(start, end - start);
    if (option.starts_with(key)) return std::string(option.substr(key.size()));
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string sanitizer_reports(pid_t pid) {
  std::set<std::string> paths;
  for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* options = std::getenv(variable);
    if (options == nullptr) continue;
    const std::string path = log_path_in(options);
    if (!path.empty() && path != "stderr" && path != "stdout") paths.insert(path + "." + std::to_string(pid));
  }
  std::string reports;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    reports += "---- " + path + "\n" + text.str();
  }
  return reports;
}

}  // namespace tarnwick::test
