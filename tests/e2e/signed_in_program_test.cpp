// The real program signed in through the development back end, on the test desktop: links from a
// second launch and the settings across a restart.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "core/json.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/e2e/signed_in_test.h"
#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

std::optional<core::json::Value> read_json(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = core::json::parse_strict(text.str());
  if (!parsed) return std::nullopt;
  return *parsed;
}

class SignedInProgram : public SignedInTest {
 protected:
  void open_settings() {
    ASSERT_TRUE(press_button(desktop->page(), "Settings"));
    ASSERT_TRUE(eventually([&] { return shows_settings_page(desktop->page()); }, page_limit))
        << desktop->page().describe();
  }
};

TEST_F(SignedInProgram, RecordLinkFromASecondLaunchArmsARecordingInTheFirst) {
  open_settings();
  auto window = main_window();
  ASSERT_TRUE(window);
  ASSERT_TRUE(request_close(window->id));
  ASSERT_TRUE(eventually([] { return !main_window_viewable(); })) << "the main window did not hide";

  // A plain second launch only brings the window back: the page stays where it was.
  auto plain = desktop->home().launch_again({});
  ASSERT_TRUE(plain) << plain.error().message;
  EXPECT_EQ(*plain, 0);
  ASSERT_TRUE(eventually([] { return main_window_viewable(); })) << "a second launch did not show the window";
  EXPECT_TRUE(shows_settings_page(desktop->page())) << desktop->page().describe();

  // The record link is handed over too, and its "app:record-armed" sends the page home.
  auto linked = desktop->home().launch_again({"tarnwick://record"});
  ASSERT_TRUE(linked) << linked.error().message;
  EXPECT_EQ(*linked, 0);
  EXPECT_TRUE(eventually([&] { return shows_home_page(desktop->page()); }, page_limit)) << desktop->page().describe();
}

TEST_F(SignedInProgram, ChangedSettingSurvivesARestart) {
  open_settings();
  const char* toggle_name = "Default public access";
  auto toggle = desktop->page().find("toggle button", toggle_name);
  ASSERT_TRUE(toggle) << desktop->page().describe();
  const bool changed_to = !toggle->checked;
  ASSERT_TRUE(click_at(toggle->box.center_x(), toggle->box.center_y()));
  ASSERT_TRUE(eventually([&] {
    auto now = desktop->page().find("toggle button", toggle_name);
    return now && now->checked == changed_to;
  })) << desktop->page().describe();
  // Written when changed, so an end without asking loses nothing.
  std::optional<core::json::Value> file;
  EXPECT_TRUE(eventually([&] {
    file = read_json(desktop->home().settings_file());
    return file && (*file)["defaultIsPublic"] == changed_to;
  })) << (file ? core::json::write(*file) : "no settings file");

  auto restarted = desktop->restart();
  ASSERT_TRUE(restarted) << restarted.error().message;
  open_settings();
  toggle = desktop->page().find("toggle button", toggle_name);
  ASSERT_TRUE(toggle) << desktop->page().describe();
  EXPECT_EQ(toggle->checked, changed_to);
}

}  // namespace
}  // namespace tarnwick::test
