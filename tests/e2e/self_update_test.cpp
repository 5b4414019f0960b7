// The self-update in the real program, with the development back end as the update server: the
// settings page's "Check now" finds no newer release, then installs a newer one and restarts into it;
// the banner's "Restart to update" installs the release the background check found. The program is
// the update test's build of it (updates from the back end, signed with the test's key), copied into
// a folder of the test's own for the update to replace; the release it updates to is that build made
// as a newer version, so the restarted process shows which program runs.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/json.h"
#include "tests/e2e/adopted_process.h"
#include "tests/e2e/desktop_input.h"
#include "tests/e2e/signed_in_desktop.h"
#include "tests/e2e/update_test_key.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// The new release is downloaded, checked and written, and the new process loads WebKit and signs in.
constexpr auto restart_limit = 90s;

constexpr const char* installed_version = "3.0.4";
constexpr const char* newer_version = "3.0.5";
// How the home page shows the running version.
constexpr const char* installed_label = "v3.0.4";
constexpr const char* newer_label = "v3.0.5";

void write_file(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

// The update server's files for a release `version` whose package is `program`, signed with the
// test's key. The manifest goes in last, whole (renamed into place), so the server never names a
// package that is not there yet.
void publish_release(const std::filesystem::path& updates, const std::string& backend_base, const std::string& version,
                     const std::filesystem::path& program) {
  const std::string package_name = "tarnwick-desktop-" + version;
  const std::string package = test::read_file(program);
  write_file(updates / package_name, package);
  const core::json::Value manifest = {
      {"version", version},
      {"notes", "Fixes and improvements"},
      {"pub_date", "2026-12-16T12:00:00Z"},
      {"platforms",
       {{"linux-x86_64",
         {{"url", backend_base + "/updates/" + package_name},
          {"signature", update_test_signer().sign_release_base64(package, version)}}}}}};
  write_file(updates / "latest.json.new", core::json::write(manifest));
  std::filesystem::rename(updates / "latest.json.new", updates / "latest.json");
}

// Notices and values are read as a screen reader reads them, in the text of the element that holds
// them (with the text around them).
bool shows_text(const PageReader& page, std::string_view text) {
  for (const PageElement& element : page.elements())
    if (element.showing &&
        (element.name.find(text) != std::string::npos || element.text.find(text) != std::string::npos))
      return true;
  return false;
}

// The settings page's body scrolls above its footer, and its last rows start below it: the wheel turns
// until the button stands whole above the footer and stays put between two looks, so that a click
// lands where the button is once the scrolling has settled.
bool scroll_into_view(const PageReader& page, std::string_view name) {
  std::optional<ScreenBox> last;
  return eventually(
      [&] {
        auto button = page.find("push button", name);
        auto footer = page.find("footer", "");
        const bool whole = button && footer && button->box.y + button->box.h <= footer->box.y;
        const bool settled = whole && last && button->box.x == last->x && button->box.y == last->y;
        last = button ? std::optional(button->box) : std::nullopt;
        if (settled) return true;
        if (!whole) {
          if (auto document = page.find("document web", "Tarnwick Desktop"))
            scroll_at(document->box.center_x(), document->box.center_y(), 3);
        }
        return false;
      },
      page_limit);
}

class SelfUpdate : public testing::Test {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
    // The restarted program is started by the program, not by the test; it must come back to us.
    ASSERT_TRUE(AdoptedProcess::adopt_orphans());
    std::filesystem::create_directory(files / "program");
    std::filesystem::create_directory(files / "updates");
    std::filesystem::copy_file(TARNWICK_UPDATE_FIXTURE, installed);
    std::filesystem::permissions(installed, std::filesystem::perms::owner_all);
  }

  void start(const std::string& published_version, const std::filesystem::path& published_program) {
    DesktopSetUp set_up;
    set_up.program = installed;
    set_up.update_folder = files / "updates";
    set_up.before_start = [&](ProgramHome& home) -> core::Result<void> {
      publish_release(files / "updates", home.backend_base(), published_version, published_program);
      return core::ok();
    };
    auto started = SignedInDesktop::start(std::move(set_up));
    ASSERT_TRUE(started) << started.error().message;
    desktop = std::move(*started);
  }

  static void open_settings(const PageReader& page) {
    ASSERT_TRUE(press_button(page, "Settings"));
    ASSERT_TRUE(eventually([&] { return shows_settings_page(page); }, page_limit)) << page.describe();
  }

  // The program in the folder is now the newer release, the old process has ended and the new one
  // shows its own version, signed in from the keyring as after any restart.
  void expect_restarted_into_newer_release() {
    EXPECT_EQ(desktop->program().wait_exit(restart_limit), 0) << "the old process did not end";
    EXPECT_TRUE(test::read_file(installed) == test::read_file(TARNWICK_UPDATE_FIXTURE_NEXT))
        << "the newer release is not installed";
    auto found = AdoptedProcess::find(installed, restart_limit);
    ASSERT_TRUE(found) << found.error().message;
    restarted = std::move(*found);
    const PageReader page(restarted->pid());
    ASSERT_TRUE(eventually([&] { return shows_home_page(page); }, restart_limit)) << page.describe();
    EXPECT_TRUE(eventually([&] { return shows_text(page, newer_label); }, page_limit)) << page.describe();
  }

  TempFolder files;
  const std::filesystem::path installed = files / "program" / "tarnwick-desktop";
  std::unique_ptr<SignedInDesktop> desktop;
  std::unique_ptr<AdoptedProcess> restarted;  // ended before the desktop it was signed in on
};

TEST_F(SelfUpdate, CheckNowFindsNoNewerReleaseThenInstallsTheNewerOneAndRestartsIntoIt) {
  ASSERT_NO_FATAL_FAILURE(start(installed_version, TARNWICK_UPDATE_FIXTURE));
  const PageReader& page = desktop->page();
  EXPECT_TRUE(shows_text(page, installed_label)) << page.describe();
  ASSERT_NO_FATAL_FAILURE(open_settings(page));
  ASSERT_TRUE(scroll_into_view(page, "Check now")) << page.describe();

  ASSERT_TRUE(press_button(page, "Check now"));
  EXPECT_TRUE(eventually([&] { return shows_text(page, "You're on the latest version."); }, page_limit))
      << page.describe();
  // The background check has run too (it would otherwise find the newer release and move the page
  // down under its banner while the test clicks).
  ASSERT_TRUE(eventually([&] { return desktop->backend().manifest_requests() >= 2; }, page_limit));

  publish_release(files / "updates", desktop->backend().web_base(), newer_version, TARNWICK_UPDATE_FIXTURE_NEXT);
  ASSERT_TRUE(press_button(page, "Check now"));
  EXPECT_TRUE(
      eventually([&] { return shows_text(page, "Update 3.0.5 available \u2014 downloading\u2026"); }, page_limit))
      << page.describe();
  expect_restarted_into_newer_release();
}

TEST_F(SelfUpdate, RestartToUpdateInstallsTheReleaseTheBackgroundCheckFound) {
  ASSERT_NO_FATAL_FAILURE(start(newer_version, TARNWICK_UPDATE_FIXTURE_NEXT));
  const PageReader& page = desktop->page();
  EXPECT_TRUE(shows_text(page, installed_label)) << page.describe();
  // The banner that the background check shows a few seconds after the start offers the release.
  ASSERT_TRUE(press_button(page, "Restart to update"));
  expect_restarted_into_newer_release();
}

}  // namespace
}  // namespace tarnwick::test
