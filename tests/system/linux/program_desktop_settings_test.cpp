#include "system/linux/program_desktop_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "system/linux/posix_processes.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::system::linux_impl {
namespace {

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
  EXPECT_EQ(test::read_when_done(report), script.string() + " universal-access\ndone\n");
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
