#include "deeplink/deep_link_handler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "auth/account.h"
#include "core/manual_clock.h"
#include "session/record_armed.h"
#include "system/fake/fake_services.h"
#include "system/whatwg_url_parser.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/support/eventually.h"

namespace tarnwick::deeplink {
namespace {

using core::json::Value;
using framework::bridge_testing::BridgeApp;

// What the pages hear, in order, as "event payload" lines.
class EventLog {
 public:
  explicit EventLog(const framework::AppHandle& app) {
    for (const char* event : {record_armed_event, auth_pending_event, signed_in_event, "app:error"}) {
      app.listen(event, [this, event](const Value& payload) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::string(event) + " " + core::json::write(payload));
      });
    }
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
  }
  // Waits until `count` events arrived while `drain` delivers what other threads queued for the main
  // thread (the sign-in task runs on its own thread and reaches the pages through it).
  template <typename Drain>
  bool wait_for(std::size_t count, Drain drain) {
    return test::eventually_serving(drain, [&] {
      std::lock_guard lock(m_mutex);
      return m_lines.size() >= count;
    });
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;  // Guarded by m_mutex.
};

struct DeepLinkHandler : ::testing::Test {
  DeepLinkHandler() {
    session::clear_record_armed();
    test.open("main");
  }
  ~DeepLinkHandler() override { session::clear_record_armed(); }

  void handle(const Value& payload) {
    handle_deep_link(app, services, payload);
    test.backend->drain();
  }
  std::size_t main_window_shows() {
    std::size_t shows = 0;
    for (const auto& request : test.backend->window("main")->requests) shows += request == "show";
    return shows;
  }

  BridgeApp test = BridgeApp::build();
  framework::AppHandle app = test.handle();
  system::fake::FakeServices fakes = system::fake::make_fake_services();
  core::ManualClock clock;
  DeepLinkServices services{std::make_shared<auth::Account>(auth::AccountServices{
                                fakes.secrets, fakes.http, fakes.url_opener, fakes.environment, nullptr, &clock}),
                            std::make_shared<core::Runtime>(), std::make_shared<system::WhatwgUrlParser>()};
  EventLog events{app};
};

TEST_F(DeepLinkHandler, ARecordLinkArmsTheCaptureShowsTheMainWindowAndTellsThePages) {
  handle(Value::array({"tarnwick://RECORD/anything?x=1"}));
  EXPECT_TRUE(session::record_armed());
  EXPECT_EQ(main_window_shows(), 1u);
  EXPECT_EQ(events.lines(), (std::vector<std::string>{"app:record-armed {}"}));
}

TEST_F(DeepLinkHandler, AnAuthLinkWithoutStateReportsTheIncompleteLinkAndAttemptsNoSignIn) {
  for (const char* link : {"tarnwick://auth?state", "tarnwick://auth?State=abc", "tarnwick://auth"}) {
    handle(Value::array({link}));
  }
  const std::string error = std::string("app:error \"") + incomplete_sign_in_link_text + "\"";
  EXPECT_EQ(events.lines(), (std::vector<std::string>{error, error, error}));
  EXPECT_EQ(main_window_shows(), 3u);
  EXPECT_FALSE(services.account->pending_sign_in().has_record());
}

TEST_F(DeepLinkHandler, AnAuthLinkStartsTheSignInTaskWhichReportsItsOutcome) {
  // Nothing is pending, so the task answers the sign-in's own message.
  handle(Value::array({"tarnwick://record", "tarnwick://auth?state=abc"}));
  ASSERT_TRUE(events.wait_for(3, [this] { test.backend->drain(); }));
  // The task brings the window forward after its event, from its own thread.
  EXPECT_TRUE(test::eventually_serving([this] { test.backend->drain(); }, [this] { return main_window_shows() >= 3; }));
  const auto lines = events.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "app:record-armed {}");
  EXPECT_EQ(lines[1], "app:auth-pending null");
  EXPECT_EQ(lines[2], "app:error \"No sign-in is in progress. Start again from the app.\"");
  EXPECT_EQ(main_window_shows(), 3u) << "record, auth, and the task's end each bring the window forward";
}

TEST_F(DeepLinkHandler, AMalformedPayloadOrLinkDropsTheWholeEvent) {
  for (const Value& payload : {Value::array({"tarnwick://record", "not a url"}), Value("tarnwick://record"),
                               Value::array({"tarnwick://record", 7}), Value::object()}) {
    SCOPED_TRACE(core::json::write(payload));
    handle(payload);
  }
  EXPECT_FALSE(session::record_armed());
  EXPECT_TRUE(events.lines().empty());
  EXPECT_EQ(main_window_shows(), 0u);
}

// Links are followed in the form the URL parser writes: an empty host is an empty action whatever the
// path says, and a blank or a tab in the query leaves the link readable.
TEST_F(DeepLinkHandler, LinksAreFollowedInTheirNormalisedForm) {
  struct Case {
    const char* link;
    bool armed;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"tarnwick:///auth?state=x", false, {}},
      {"tarnwick:///record", false, {}},
      {"tarnwick://record?note=a b", true, {"app:record-armed {}"}},
      {"tarnwick://record?note=a\tb", true, {"app:record-armed {}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    session::clear_record_armed();
    const std::size_t shows_before = main_window_shows();
    const std::size_t events_before = events.lines().size();
    handle(Value::array({c.link}));
    EXPECT_EQ(session::record_armed(), c.armed);
    EXPECT_EQ(main_window_shows(), shows_before + 1);
    const auto lines = events.lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(events_before), lines.end()),
              c.events);
  }
  EXPECT_FALSE(services.account->pending_sign_in().has_record());
}

TEST_F(DeepLinkHandler, OtherActionsOnlyBringTheMainWindowForward) {
  handle(Value::array({"tarnwick://other", "tarnwick://"}));
  EXPECT_EQ(main_window_shows(), 2u);
  EXPECT_TRUE(events.lines().empty());
  EXPECT_FALSE(session::record_armed());
}

}  // namespace
}  // namespace tarnwick::deeplink
