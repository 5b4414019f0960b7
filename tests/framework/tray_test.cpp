#include "framework/tray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/framework/plugin_test_app.h"

namespace tarnwick::framework {
namespace {

using testing_support::TestApp;

Menu idle_menu() {
  Menu menu;
  EXPECT_TRUE(menu.append(MenuItem{"steps", "0 steps captured", false, std::nullopt}));
  EXPECT_TRUE(menu.append(MenuSeparator{}));
  EXPECT_TRUE(menu.append(MenuItem{"open", "Open Tarnwick Desktop", true, std::nullopt}));
  EXPECT_TRUE(menu.append(MenuItem{"sound", "Sound", true, false}));
  EXPECT_TRUE(menu.append(MenuItem{"quit", "Quit Tarnwick Desktop", true, std::nullopt}));
  return menu;
}

Image red_pixel_image() { return Image{std::vector<std::uint8_t>(32 * 32 * 4, 0x80), 32, 32}; }

class TrayTest : public testing::Test {
 protected:
  void SetUp() override {
    auto built = TestApp::build({});
    ASSERT_TRUE(built) << built.error().message;
    m_app.emplace(std::move(*built));
    auto tray = TrayIconBuilder("tarnwick-tray")
                    .menu(idle_menu())
                    .tooltip("Tarnwick Desktop")
                    .icon(red_pixel_image())
                    .icon_as_template(true)
                    .on_menu_event([this](AppHandle& app, const MenuEvent& event) {
                      EXPECT_TRUE(app.on_main_thread());
                      m_events.push_back(event.id);
                    })
                    .build(m_app->handle());
    ASSERT_TRUE(tray) << tray.error().message;
    m_shown = m_app->backend->tray("tarnwick-tray");
    ASSERT_NE(m_shown, nullptr);
  }

  std::optional<TestApp> m_app;
  std::shared_ptr<fake::FakeTrayState> m_shown;
  std::vector<std::string> m_events;
};

TEST_F(TrayTest, IsFoundByIdAndShowsWhatItWasBuiltWith) {
  auto app = m_app->handle();
  auto tray = tray_by_id(app, "tarnwick-tray");
  ASSERT_TRUE(tray);
  EXPECT_FALSE(tray_by_id(app, "Tarnwick-tray"));
  EXPECT_EQ(tray_icons(app).size(), 1u);
  EXPECT_EQ(m_shown->shown.menu, idle_menu());
  EXPECT_EQ(m_shown->shown.tooltip, "Tarnwick Desktop");
  EXPECT_TRUE(m_shown->shown.icon_is_template);
  EXPECT_TRUE(m_shown->shown.visible);

  auto again = TrayIconBuilder("tarnwick-tray").build(app);
  ASSERT_FALSE(again);
  EXPECT_NE(again.error().message.find("already exists"), std::string::npos);
}

TEST_F(TrayTest, AHiddenIconKeepsFollowingChanges) {
  auto tray = *tray_by_id(m_app->handle(), "tarnwick-tray");
  ASSERT_TRUE(tray.set_visible(false));
  Menu recording;
  ASSERT_TRUE(recording.append(MenuItem{"pause", "Pause Capture", true, std::nullopt}));
  ASSERT_TRUE(tray.set_menu(recording));
  ASSERT_TRUE(tray.set_title("2"));
  ASSERT_TRUE(tray.set_icon_as_template(false));
  EXPECT_FALSE(m_shown->shown.visible);
  EXPECT_EQ(m_shown->shown.menu, recording);
  EXPECT_EQ(m_shown->shown.title, "2");
  EXPECT_FALSE(m_shown->shown.icon_is_template);
  EXPECT_EQ(m_shown->shown.icon, red_pixel_image());  // the picture stays when only the flag changes
  auto state = tray.state();
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->visible);
  EXPECT_EQ(state->title, "2");
}

TEST_F(TrayTest, AFailedRequestLeavesTheKeptStateAlone) {
  auto tray = *tray_by_id(m_app->handle(), "tarnwick-tray");
  m_shown->fail_next = "set_title";
  EXPECT_FALSE(tray.set_title("3"));
  EXPECT_EQ(tray.state()->title, "");
  EXPECT_FALSE(tray.set_icon(Image{{1, 2, 3}, 32, 32}));  // pixels that do not fill the size
}

TEST_F(TrayTest, MenuChoicesReachTheHandlerWithTheItemIdAndFlipCheckMarks) {
  EXPECT_TRUE(m_app->backend->choose_tray_item("tarnwick-tray", "quit"));
  EXPECT_TRUE(m_app->backend->choose_tray_item("tarnwick-tray", "sound"));
  EXPECT_EQ(m_events, (std::vector<std::string>{"quit", "sound"}));
  auto state = tray_by_id(m_app->handle(), "tarnwick-tray")->state();
  EXPECT_EQ(state->menu.find("sound")->checked, true);
}

TEST_F(TrayTest, RequestsFromOtherThreadsRunOnTheMainThread) {
  std::atomic<bool> done{false};
  core::Result<void> outcome = core::Error("not run");
  std::thread worker([&] {
    outcome = tray_by_id(m_app->handle(), "tarnwick-tray")->set_title("7");
    done = true;
  });
  while (!done) m_app->backend->drain();
  worker.join();
  EXPECT_TRUE(outcome);
  EXPECT_EQ(m_shown->shown.title, "7");
}

TEST_F(TrayTest, ARemovedIconIsGoneForGood) {
  auto app = m_app->handle();
  auto tray = *tray_by_id(app, "tarnwick-tray");
  EXPECT_TRUE(remove_tray_by_id(app, "tarnwick-tray"));
  EXPECT_FALSE(remove_tray_by_id(app, "tarnwick-tray"));
  EXPECT_TRUE(m_shown->destroyed);
  EXPECT_FALSE(tray_by_id(app, "tarnwick-tray"));
  EXPECT_EQ(tray.set_title("x").error().code, core::ErrorCode::NotFound);
}

TEST(Menu, RefusesItemsWithoutOrWithRepeatedIds) {
  Menu menu;
  EXPECT_TRUE(menu.append(MenuItem{"open", "Open", true, std::nullopt}));
  EXPECT_FALSE(menu.append(MenuItem{"", "Nameless", true, std::nullopt}));
  EXPECT_FALSE(menu.append(MenuItem{"open", "Open again", true, std::nullopt}));
  EXPECT_TRUE(menu.append(MenuSeparator{}));
  EXPECT_TRUE(menu.append(MenuSeparator{}));
  EXPECT_EQ(menu.entries().size(), 3u);
}

}  // namespace
}  // namespace tarnwick::framework
