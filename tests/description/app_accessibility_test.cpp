#include "description/app_accessibility.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "description/element_label.h"
#include "system/fake/fake_accessibility.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::description {
namespace {

using system::fake::FakeAccessibility;

constexpr std::int32_t browser_pid = 31337;

TEST(AppAccessibility, ActivatesOncePerProcessUntilDeactivated) {
  FakeAccessibility ax;  // the setting starts off
  ax.application(browser_pid).add_child("AXWindow").add_child("AXButton");
  AppAccessibility activation(ax);
  EXPECT_TRUE(activation.activate_app_accessibility(browser_pid));
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid));
  activation.deactivate_app_accessibility();
  EXPECT_TRUE(activation.activate_app_accessibility(browser_pid));
}

// With the setting on already, nothing this call does can make the application show more, so the
// caller must not wait for it to.
TEST(AppAccessibility, RegisteredApplicationWithTheSettingOnIsNotSwitchedOn) {
  FakeAccessibility ax;
  ax.set_toolkit_accessibility(true);
  ax.application(browser_pid).add_child("AXWindow").add_child("AXButton");
  AppAccessibility activation(ax);
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid));
  activation.deactivate_app_accessibility();
  EXPECT_TRUE(ax.switch_writes().empty()) << "nothing to switch or restore";
}

TEST(AppAccessibility, UnregisteredProcessStaysAttempted) {
  FakeAccessibility ax;
  ax.set_toolkit_accessibility(true);
  AppAccessibility activation(ax);
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid));
  ax.application(browser_pid);          // registers later: still not retried before a deactivation
  ax.set_toolkit_accessibility(false);  // and a retry now would switch the setting on
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid));
  activation.deactivate_app_accessibility();
  EXPECT_TRUE(activation.activate_app_accessibility(browser_pid));
}

TEST(AppAccessibility, SwitchesTheDesktopSettingOnAndPutsItBack) {
  FakeAccessibility ax;  // the setting starts off
  AppAccessibility activation(ax);
  EXPECT_TRUE(activation.activate_app_accessibility(browser_pid)) << "not registered yet, but may register now";
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid + 1)) << "the setting is on already";
  EXPECT_EQ(ax.switch_writes(), std::deque<bool>{true});
  activation.deactivate_app_accessibility();
  EXPECT_EQ(ax.switch_writes(), (std::deque<bool>{true, false}));
  activation.deactivate_app_accessibility();
  EXPECT_EQ(ax.switch_writes().size(), 2u) << "a second deactivation has nothing to restore";
}

TEST(AppAccessibility, RefusedSwitchIsNotRestored) {
  FakeAccessibility ax;
  ax.fail_toolkit_accessibility_switch(true);
  AppAccessibility activation(ax);
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid));
  activation.deactivate_app_accessibility();
  EXPECT_TRUE(ax.switch_writes().empty());
}

TEST(AppAccessibility, ChromiumWithoutTreeIsNotSwitchedOn) {
  FakeAccessibility ax;  // the setting starts off
  ax.application(browser_pid, "Chromium").add_child("AXWindow").title("New Tab - Chromium");
  ax.application(browser_pid + 1, "Chromium").add_child("AXWindow").add_child("AXWebArea");
  AppAccessibility activation(ax);
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid));
  EXPECT_TRUE(ax.switch_writes().empty()) << "the desktop setting cannot help it";
  EXPECT_TRUE(activation.activate_app_accessibility(browser_pid + 1)) << "started with renderer accessibility";
}

// However many windows a browser reports, telling whether it shows a tree reads no more children than
// a label search may.
TEST(AppAccessibility, ChromiumRecognitionReadsABoundedNumberOfChildren) {
  FakeAccessibility ax;  // the setting starts off
  auto& browser = ax.application(browser_pid, "Chromium");
  for (int window = 0; window < 1000; ++window) browser.add_child("AXWindow");
  AppAccessibility activation(ax);
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid)) << "no window showed a tree";
  EXPECT_LE(ax.children_handed_out(), static_cast<int>(descendant_budget));
  EXPECT_TRUE(ax.switch_writes().empty());
}

TEST(AppAccessibility, NoBusActivatesNothing) {
  FakeAccessibility ax;
  ax.application(browser_pid);
  ax.set_bus_available(false);
  AppAccessibility activation(ax);
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid));
  activation.deactivate_app_accessibility();
  EXPECT_TRUE(ax.switch_writes().empty());
}

// While the setting is on because this program turned it on, a marker of its own says so; putting the
// setting back removes it.
TEST(AppAccessibility, AMarkerStandsWhileTheSettingIsOnBecauseOfUs) {
  test::TempFolder folder;
  const auto marker = folder / "config" / std::string(accessibility_marker_file_name);
  FakeAccessibility ax;  // the setting starts off
  AppAccessibility activation(ax, marker);
  ASSERT_TRUE(activation.activate_app_accessibility(browser_pid));
  EXPECT_TRUE(std::filesystem::exists(marker)) << "its folder is made too";
  activation.deactivate_app_accessibility();
  EXPECT_EQ(ax.switch_writes(), (std::deque<bool>{true, false}));
  EXPECT_FALSE(std::filesystem::exists(marker));

  ax.set_toolkit_accessibility(true);  // the user's own choice: nothing to mark
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid));
  EXPECT_FALSE(std::filesystem::exists(marker));
  ax.set_toolkit_accessibility(false);
  activation.deactivate_app_accessibility();

  ax.fail_toolkit_accessibility_switch(true);  // a refused switch leaves nothing behind
  EXPECT_FALSE(activation.activate_app_accessibility(browser_pid));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// A restore that fails keeps the marker, so that a later start still puts the setting back.
TEST(AppAccessibility, AFailedRestoreKeepsTheMarker) {
  test::TempFolder folder;
  const auto marker = folder / std::string(accessibility_marker_file_name);
  FakeAccessibility ax;
  AppAccessibility activation(ax, marker);
  ASSERT_TRUE(activation.activate_app_accessibility(browser_pid));
  ax.fail_toolkit_accessibility_switch(true);
  activation.deactivate_app_accessibility();
  EXPECT_TRUE(std::filesystem::exists(marker));
}

// What a run that crashed or was logged out of left behind: the marker, and the setting on.
TEST(AppAccessibility, TheNextStartPutsBackWhatAMarkerSaysWasLeftOn) {
  struct Case {
    const char* name;
    bool marker;
    bool setting_on;
    bool bus;
    std::deque<bool> writes;
    bool marker_stays;
  };
  const Case cases[] = {
      {"left on", true, true, true, {false}, false},
      {"turned off since", true, false, true, {}, false},
      {"no marker: the user's own setting", false, true, true, {}, false},
      {"no bus yet", true, true, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const auto marker = folder / std::string(accessibility_marker_file_name);
    if (c.marker) std::ofstream(marker) << "left by an earlier run\n";
    FakeAccessibility ax;
    ax.set_toolkit_accessibility(c.setting_on);
    ax.set_bus_available(c.bus);
    AppAccessibility activation(ax, marker);
    activation.put_back_left_setting();
    EXPECT_EQ(ax.switch_writes(), c.writes);
    EXPECT_EQ(std::filesystem::exists(marker), c.marker_stays);
  }
}

}  // namespace
}  // namespace tarnwick::description
