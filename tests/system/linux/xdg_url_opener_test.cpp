#include "system/linux/xdg_url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/temp_folder.h"

namespace tarnwick::system::linux_impl {
namespace {

TEST(XdgUrlOpener, StartsTheProgramDirectlyAndDetached) {
  test::TempFolder folder;
  const auto script = folder / "opener";
  const auto report = folder / "report";
  {
    std::ofstream file(script);
    // Records its arguments one per line, whether stdin is /dev/null and whether it leads a session.
    file << "#!/bin/sh\n"
         << "for a in \"$@\"; do echo \"arg:$a\"; done > '" << report.string() << "'\n"
         << "[ \"$(readlink /proc/$$/fd/0)\" = /dev/null ] && echo stdin-null >> '" << report.string() << "'\n"
         << "[ \"$(ps -o sid= -p $$ | tr -d ' ')\" = \"$$\" ] && echo own-session >> '" << report.string() << "'\n"
         << "echo done >> '" << report.string() << "'\n";
  }
  ::chmod(script.c_str(), 0755);

  XdgUrlOpener opener(script.string());
  const std::string address = "https://example.com/a b?x=1&y=$(touch pwned);'\"";
  ASSERT_TRUE(opener.open(address));
  const std::string text = test::read_when_done(report);
  EXPECT_EQ(text, "arg:" + address + "\nstdin-null\nown-session\ndone\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

TEST(XdgUrlOpener, ReportsAProgramThatCantStartAndRefusesOptionLikeAddresses) {
  XdgUrlOpener missing("/nonexistent/xdg-open");
  const auto failed = missing.open("https://example.com");
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().message.find("No such file"), std::string::npos) << failed.error().message;

  XdgUrlOpener opener("/bin/true");
  EXPECT_FALSE(opener.open("--help"));
  EXPECT_FALSE(opener.open(""));
  EXPECT_TRUE(opener.open("https://example.com"));
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
