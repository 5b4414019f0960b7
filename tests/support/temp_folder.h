#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end; and the
// whole contents of a file, for tests that check what was written (also once a script has finished it).

#include <chrono>
#include <filesystem>
#include <string>

namespace tarnwick::test {

class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

// The file's bytes; empty when it can't be read.
std::string read_file(const std::filesystem::path& path);
// The file's bytes once they hold "done", the mark a test's script writes last; empty when they do not
// within `timeout`.
std::string read_when_done(const std::filesystem::path& path,
                           std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace tarnwick::test
