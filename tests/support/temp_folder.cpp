#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/eventually.h"

namespace tarnwick::test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;  // a folder that can't be removed must not fail the test that used it
  std::filesystem::remove_all(m_path, ignored);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::string read_when_done(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
  std::string text;
  if (!eventually([&] { return (text = read_file(path)).find("done") != std::string::npos; }, timeout)) return {};
  return text;
}

}  // namespace tarnwick::test
