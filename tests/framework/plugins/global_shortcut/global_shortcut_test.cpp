#include "framework/plugins/global_shortcut/global_shortcut.h"

#include <gtest/gtest.h>

#include "core/panic.h"
#include "framework/plugins/global_shortcut/fake/fake_global_shortcut_backend.h"
#include "tests/framework/plugin_test_app.h"

namespace tarnwick::framework {
namespace {

using testing_support::TestApp;

struct Fired {
  std::string key;
  ShortcutState state;
  bool on_main_thread;
};

TEST(GlobalShortcutPlugin, RegistersWhatItCanAndDeliversPressesAndReleases) {
  fake::FakeGlobalShortcutBackend* desktop = nullptr;
  std::vector<Fired> fired;
  auto plugin = std::make_shared<GlobalShortcutPlugin>(
      [&](ShortcutEventHandler on_event) -> core::Result<std::unique_ptr<GlobalShortcutBackend>> {
        auto backend = std::make_unique<fake::FakeGlobalShortcutBackend>(std::move(on_event),
                                                                         std::set<std::string>{"super+alt+4"});
        desktop = backend.get();
        return std::unique_ptr<GlobalShortcutBackend>(std::move(backend));
      },
      std::vector<Shortcut>{*parse_shortcut("super+alt+3"), *parse_shortcut("super+alt+4")},
      [&](AppHandle& app, const Shortcut& shortcut, ShortcutState state) {
        fired.push_back({shortcut.key, state, app.on_main_thread()});
      });
  auto app = TestApp::build({plugin});
  ASSERT_TRUE(app) << app.error().message;  // a taken combination does not stop the start
  ASSERT_NE(desktop, nullptr);

  EXPECT_TRUE(desktop->press("super+alt+3"));
  EXPECT_TRUE(desktop->release("super+alt+3"));
  EXPECT_FALSE(desktop->press("super+alt+4"));
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].key, "3");
  EXPECT_EQ(fired[0].state, ShortcutState::Pressed);
  EXPECT_EQ(fired[1].state, ShortcutState::Released);
  EXPECT_TRUE(fired[0].on_main_thread);

  struct Case {
    const char* shortcut;
    bool registered;
  };
  for (const Case& c : {Case{"super+alt+3", true}, Case{"Alt+Super+3", true}, Case{"super+alt+4", false}}) {
    SCOPED_TRACE(c.shortcut);
    auto answer = app->call("plugin:global-shortcut|is_registered", {{"shortcut", c.shortcut}});
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(*answer, c.registered);
  }
  auto invalid = app->call("plugin:global-shortcut|is_registered", {{"shortcut", "hyper+3"}});
  ASSERT_FALSE(invalid);
  EXPECT_NE(invalid.error().message.find("invalid shortcut"), std::string::npos);
}

TEST(GlobalShortcutPlugin, StartsWithoutShortcutsWhenTheDesktopHasNone) {
  auto plugin = std::make_shared<GlobalShortcutPlugin>(
      [](ShortcutEventHandler) -> core::Result<std::unique_ptr<GlobalShortcutBackend>> {
        return core::Error("no X display", core::ErrorCode::Unavailable);
      },
      std::vector<Shortcut>{*parse_shortcut("super+alt+3")}, nullptr);
  auto app = TestApp::build({plugin});
  ASSERT_TRUE(app);
  EXPECT_FALSE(plugin->is_registered(*parse_shortcut("super+alt+3")));
}

TEST(GlobalShortcutPlugin, APanicInTheHandlerIsReportedAndTheNextPressStillArrives) {
  fake::FakeGlobalShortcutBackend* desktop = nullptr;
  int presses = 0;
  auto plugin = std::make_shared<GlobalShortcutPlugin>(
      [&](ShortcutEventHandler on_event) -> core::Result<std::unique_ptr<GlobalShortcutBackend>> {
        auto backend = std::make_unique<fake::FakeGlobalShortcutBackend>(std::move(on_event));
        desktop = backend.get();
        return std::unique_ptr<GlobalShortcutBackend>(std::move(backend));
      },
      std::vector<Shortcut>{*parse_shortcut("super+alt+3")},
      [&](AppHandle&, const Shortcut&, ShortcutState) {
        if (++presses == 1) core::panic("the capture could not start");
      });
  auto app = TestApp::build({plugin});
  ASSERT_TRUE(app);
  std::vector<std::string> reports;
  core::set_panic_hook([&](const core::PanicInfo& info) { reports.push_back(info.message.value_or("")); });
  EXPECT_NO_THROW(desktop->press("super+alt+3"));  // nothing unwinds into the desktop backend
  EXPECT_NO_THROW(desktop->press("super+alt+3"));
  core::set_panic_hook(nullptr);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(reports, std::vector<std::string>{"the capture could not start"});
}

}  // namespace
}  // namespace tarnwick::framework
