#include "session/tray_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace tarnwick::session {
namespace {

// "id" for an enabled item, "(id)" for a disabled one, "-" for a separator.
std::vector<std::string> outline(const framework::Menu& menu) {
  std::vector<std::string> lines;
  for (const auto& entry : menu.entries()) {
    if (const auto* item = std::get_if<framework::MenuItem>(&entry)) {
      lines.push_back(item->enabled ? item->id : "(" + item->id + ")");
    } else {
      lines.push_back("-");
    }
  }
  return lines;
}

TEST(TrayMenu, FollowsThePhase) {
  using P = RecorderPhase;
  const std::pair<P, std::vector<std::string>> cases[] = {
      {P::Idle, {"open", "quit"}},
      {P::Recording, {"(steps)", "-", "pause", "save", "discard", "-", "open", "quit"}},
      {P::Paused, {"(steps)", "-", "resume", "save", "discard", "-", "open", "quit"}},
      {P::PendingSave, {"(steps)", "-", "save", "discard", "-", "open", "quit"}},
      {P::Saving, {"(steps)", "-", "(save)", "(discard)", "-", "open", "quit"}},
  };
  for (const auto& [phase, expected] : cases) {
    SCOPED_TRACE(std::string(phase_json_name(phase)));
    RecorderSnapshot snapshot;
    snapshot.phase = phase;
    auto menu = build_tray_menu(snapshot);
    ASSERT_TRUE(menu);
    EXPECT_EQ(outline(*menu), expected);
  }
}

TEST(TrayMenu, Texts) {
  RecorderSnapshot snapshot;
  snapshot.phase = RecorderPhase::Recording;
  snapshot.step_count = 1;
  auto menu = build_tray_menu(snapshot);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->find("steps")->text, "1 step captured");
  EXPECT_EQ(menu->find("pause")->text, "Pause Capture");
  EXPECT_EQ(menu->find("save")->text, "Save Guide\xE2\x80\xA6");
  EXPECT_EQ(menu->find("discard")->text, "Discard Capture");
  EXPECT_EQ(menu->find("open")->text, "Open Tarnwick Desktop");
  EXPECT_EQ(menu->find("quit")->text, "Quit Tarnwick Desktop");
  snapshot.phase = RecorderPhase::Paused;
  EXPECT_EQ(build_tray_menu(snapshot)->find("resume")->text, "Resume Capture");

  EXPECT_EQ(step_counter_text(0), "0 steps captured");
  EXPECT_EQ(step_counter_text(2), "2 steps captured");
  EXPECT_EQ(step_counter_text(500), "500 steps captured");
}

}  // namespace
}  // namespace tarnwick::session
