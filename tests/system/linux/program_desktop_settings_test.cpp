#include "system/linux/program_desktop_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "system/linux/posix_processes.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::system::linux_impl {
namespace {

std::string read_when_written(const std::filesystem::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    if (text.str().find("done") != std::string::npos) return text.str();
    std::this_thread::yield();
  }
  return {};
}

TEST(ProgramDesktopSettings, StartsTheFirstProgramThatExistsAtItsFixedPath) {
  test::TempFolder folder;
  const auto script = folder / "settings-program";
  const auto report = folder / "report";
  {
    std::ofstream file(script);
    file << "#!/bin/sh\necho \"$0 $*\" > '" << report.string() << "'\necho done >> '" << report.string() << "'\n";
  }
  ::chmod(script.c_str(), 0755);
  std::ofstream(folder / "not-executable") << "#!/bin/sh\n";

  ProgramDesktopSettings settings(std::make_shared<PosixProcesses>(),
                                  {{(folder / "absent").string(), {"one"}},
                                   {(folder / "not-executable").string(), {"two"}},
                                   {"settings-program", {"relative paths are never looked up"}},
                                   {script.string(), {"universal-access"}},
                                   {"/bin/false", {"later ones are not tried"}}});
  ASSERT_TRUE(settings.open_accessibility_settings());
  EXPECT_EQ(read_when_written(report), script.string() + " universal-access\ndone\n");
}

TEST(ProgramDesktopSettings, WithoutAKnownProgramNothingStarts) {
  test::TempFolder folder;
  ProgramDesktopSettings settings(std::make_shared<PosixProcesses>(),
                                  {{(folder / "absent").string(), {}}, {"sh", {"-c", "true"}}});
  const auto opened = settings.open_accessibility_settings();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().code, core::ErrorCode::NotFound);
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
