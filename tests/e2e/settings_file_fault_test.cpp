// The real program with a settings file it cannot use: it starts with every default, leaves the file
// alone until the user changes a setting, and then writes a whole new file where it can.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "core/json.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

enum class Kind { File, Folder, NamedPipe };

struct BadSettings {
  const char* name;
  Kind kind;
  std::string bytes;  // for a file
};

// Each would turn both settings below off, if it were read.
const BadSettings bad_settings[] = {
    {"Garbage", Kind::File, "{\"defaultIsPublic\": false, \"showTrayIcon\": false,,, garbage"},
    {"NotUtf8", Kind::File,
     "{\"defaultIsPublic\": false, \"showTrayIcon\": false, \"savedRegions\": [{\"name\": \"\xff\"}]}"},
    {"RepeatedKey", Kind::File, R"({"defaultIsPublic": false, "showTrayIcon": false, "showTrayIcon": false})"},
    {"AFolder", Kind::Folder, ""},
    {"ANamedPipe", Kind::NamedPipe, ""},
};

void PrintTo(const BadSettings& bad, std::ostream* out) { *out << bad.name; }

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

core::Result<void> put_bad_settings(const BadSettings& bad, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  switch (bad.kind) {
    case Kind::File:
      std::ofstream(path, std::ios::binary) << bad.bytes;
      break;
    case Kind::Folder:
      std::filesystem::create_directory(path);
      break;
    case Kind::NamedPipe:
      // Opened for reading, it would wait for a writer that never comes.
      if (::mkfifo(path.c_str(), 0600) != 0) return core::Error::from_errno("mkfifo " + path.string());
      break;
  }
  return core::ok();
}

bool toggle_checked(const PageReader& page, const char* name, bool& checked) {
  auto toggle = page.find("toggle button", name);
  if (toggle) checked = toggle->checked;
  return toggle.has_value();
}

class SettingsFileFaults : public testing::TestWithParam<BadSettings> {};

TEST_P(SettingsFileFaults, StartsWithTheDefaultsAndWritesAWholeFileOnTheNextChange) {
  TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
  const BadSettings& bad = GetParam();
  auto started = SignedInDesktop::start({.program_environment = {}, .before_start = [&](ProgramHome& home) {
                                           return put_bad_settings(bad, home.settings_file());
                                         }});
  ASSERT_TRUE(started) << started.error().message;
  auto& desktop = **started;
  const auto path = desktop.home().settings_file();

  ASSERT_TRUE(press_button(desktop.page(), "Settings"));
  bool is_public = false, tray_shown = false;
  ASSERT_TRUE(
      eventually([&] { return toggle_checked(desktop.page(), "Default public access", is_public); }, page_limit))
      << desktop.page().describe();
  ASSERT_TRUE(toggle_checked(desktop.page(), "Show tray icon", tray_shown)) << desktop.page().describe();
  EXPECT_TRUE(is_public);
  EXPECT_TRUE(tray_shown);
  if (bad.kind == Kind::File) {
    EXPECT_EQ(read_bytes(path), bad.bytes) << "rewritten before any change";
  }

  auto toggle = desktop.page().find("toggle button", "Default public access");
  ASSERT_TRUE(toggle);
  ASSERT_TRUE(click_at(toggle->box.center_x(), toggle->box.center_y()));
  // The change holds in the program whether or not it could be written.
  EXPECT_TRUE(eventually([&] {
    return toggle_checked(desktop.page(), "Default public access", is_public) && !is_public;
  })) << desktop.page().describe();
  if (bad.kind == Kind::Folder) {
    EXPECT_TRUE(std::filesystem::is_directory(path));
  } else {
    EXPECT_TRUE(eventually([&] {
      if (!std::filesystem::is_regular_file(path)) return false;
      auto parsed = core::json::parse_strict(read_bytes(path));
      return parsed && (*parsed)["defaultIsPublic"] == false && (*parsed)["showTrayIcon"] == true;
    })) << (std::filesystem::is_regular_file(path) ? read_bytes(path) : "not a file");
  }
  EXPECT_FALSE(desktop.program().wait_exit(0ms)) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(Unusable, SettingsFileFaults, testing::ValuesIn(bad_settings),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tarnwick::test
