#include "framework/plugins/opener/opener.h"

#include <gtest/gtest.h>

#include <fstream>

#include "system/fake/recording_url_opener.h"
#include "tests/framework/plugin_test_app.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::framework {
namespace {

using testing_support::TestApp;

class OpenerPluginTest : public testing::Test {
 protected:
  void SetUp() override {
    auto app = TestApp::build({std::make_shared<OpenerPlugin>(m_opener)});
    ASSERT_TRUE(app) << app.error().message;
    m_app.emplace(std::move(*app));
  }
  std::shared_ptr<system::fake::RecordingUrlOpener> m_opener = std::make_shared<system::fake::RecordingUrlOpener>();
  std::optional<TestApp> m_app;
};

TEST_F(OpenerPluginTest, OpensOnlyAddressesTheScopeAllows) {
  struct Case {
    core::json::Value args;
    const char* refusal;  // null: opened
  };
  const Case cases[] = {
      {{{"url", "https://tarnwick.example/guide/1"}}, nullptr},
      {{{"url", "mailto:help@tarnwick.example"}}, nullptr},
      {{{"url", "tel:+3312345"}}, nullptr},
      {{{"url", "file:///etc/passwd"}}, "Not allowed to open url file:///etc/passwd"},
      {{{"url", "HTTPS://tarnwick.example"}}, "Not allowed to open url HTTPS://tarnwick.example"},
      {{{"url", "https://tarnwick.example"}, {"with", "firefox"}},
       "Not allowed to open url https://tarnwick.example with firefox"},
      {{{"url", 3}}, "invalid args `url` for command `open_url`: expected a string"},
  };
  std::vector<std::string> expected_opened;
  for (const Case& c : cases) {
    SCOPED_TRACE(core::json::write(c.args));
    auto answer = m_app->call("plugin:opener|open_url", c.args);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(answer) << answer.error().message;
      expected_opened.push_back(c.args["url"].get<std::string>());
    } else {
      ASSERT_FALSE(answer);
      EXPECT_EQ(answer.error().message, c.refusal);
    }
  }
  EXPECT_EQ(m_opener->opened(), expected_opened);
}

TEST_F(OpenerPluginTest, ReportsAnOpenerThatCannotStart) {
  m_opener->fail_with("xdg-open is missing");
  auto answer = m_app->call("plugin:opener|open_url", {{"url", "https://tarnwick.example"}});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "xdg-open is missing");
}

TEST_F(OpenerPluginTest, NewWindowLinksOfWebAndContactSchemesGoToTheDefaultApplication) {
  for (const char* url : {"https://tarnwick.example/", "http://a.example/x", "mailto:a@b.c", "tel:1",
                          "app://localhost/index.html", "file:///etc/passwd", "javascript:alert(1)"}) {
    m_app->backend->open_new_window("main", url);
  }
  EXPECT_EQ(m_opener->opened(),
            (std::vector<std::string>{"https://tarnwick.example/", "http://a.example/x", "mailto:a@b.c", "tel:1"}));
}

TEST_F(OpenerPluginTest, RevealsAFileByOpeningItsFolder) {
  test::TempFolder folder;
  const auto file = folder / "guide 1.png";
  std::ofstream(file) << "x";
  auto answer = m_app->call("plugin:opener|reveal_item_in_dir", {{"path", file.string()}});
  ASSERT_TRUE(answer) << answer.error().message;
  ASSERT_EQ(m_opener->opened().size(), 1u);
  EXPECT_EQ(m_opener->opened()[0].rfind("file://", 0), 0u);
  EXPECT_FALSE(m_app->call("plugin:opener|reveal_item_in_dir", {{"path", "relative/file"}}));
  EXPECT_FALSE(m_app->call("plugin:opener|reveal_item_in_dir", {{"path", (folder / "missing").string()}}));
  EXPECT_EQ(m_app->call("plugin:opener|open_path", {{"path", "/"}}).error().message, "Command open_path not found");
}

}  // namespace
}  // namespace tarnwick::framework
