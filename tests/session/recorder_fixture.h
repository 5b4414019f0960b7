#pragma once
// A Recorder on the fake desktop and the fake application backend, with a manual clock (sleeps
// recorded), a signed-in account, a working click monitor, one 1920 x 1080 display (id 1) and counted
// ids. The test thread is the main thread, so publications and window work run inline; the overlays'
// threads are parked (tests/overlay/parked_overlay_threads.h); every event the program emits is kept
// in order, and the tray "tarnwick-tray" exists unless a test removes it.

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "auth/account.h"
#include "core/manual_clock.h"
#include "framework/tray.h"
#include "session/recorder.h"
#include "session/state_publication.h"
#include "system/crypto.h"
#include "system/fake/fake_services.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/overlay/parked_overlay_threads.h"

namespace tarnwick::session::testing {

// Ids 00000000000000000000000000000001, ...2, and so on; or a failure when scripted.
class CountingCrypto final : public system::Crypto {
 public:
  core::Result<std::string> random_bytes(std::size_t count) override { return std::string(count, '\x5a'); }
  system::Sha256Digest sha256(std::string_view) override { return {}; }
  std::string base64(std::string_view data) override { return std::string(data); }
  std::string base64_url_unpadded(std::string_view data) override { return std::string(data); }
  core::Result<std::string> uuid_v4_simple() override {
    if (fail) return core::Error("no randomness");
    std::string digits = std::to_string(++issued);
    return std::string(32 - digits.size(), '0') + digits;
  }
  int issued = 0;
  bool fail = false;
};

// The manual clock, with every sleep recorded and a hook that runs inside it, so a test can change the
// desktop while the code under test waits.
class TestClock final : public core::Clock {
 public:
  core::MonotonicInstant now() override { return m_clock.now(); }
  core::BootInstant boot_now() override { return m_clock.boot_now(); }
  std::int64_t wall_milliseconds() override { return m_clock.wall_milliseconds(); }
  void sleep_for(core::Duration duration) override {
    {
      // Uploads that fail together sleep before their retries at once.
      std::lock_guard guard(m_sleeps_mutex);
      sleeps.push_back(duration);
    }
    m_clock.sleep_for(duration);
    if (on_sleep) on_sleep(duration);
  }
  bool wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, core::Duration timeout,
                const std::function<bool()>& ready) override {
    return m_clock.wait_for(lock, condition, timeout, ready);
  }
  void advance(core::Duration duration) { m_clock.advance(duration); }
  // Threads inside `wait_for` now.
  int waiter_count() const { return m_clock.waiter_count(); }

  std::vector<core::Duration> sleeps;  // Guarded by m_sleeps_mutex while sleepers run; read once they have ended.
  std::function<void(core::Duration)> on_sleep;

 private:
  core::ManualClock m_clock;
  std::mutex m_sleeps_mutex;
};

struct EmittedEvent {
  std::string name;
  core::json::Value payload;
};

class RecorderTest : public ::testing::Test {
 public:
  RecorderTest() {
    fakes.displays->set_displays({system::fake::FakeDisplayProvider::display(1, {0, 0, 1920, 1080}, 1.0, true)});
    account->current_session().install(auth::AuthSession{});
    // The click monitor works: captures may start.
    EXPECT_TRUE(fakes.clicks->start([](const system::ClickPress&) {}));
    for (const char* name : {"app:state", "app:error", "app:save-requested"}) {
      app.listen(name, [this, name](const core::json::Value& payload) { events.push_back({name, payload}); });
    }
    auto tray = framework::TrayIconBuilder(tray_id).build(app);
    EXPECT_TRUE(tray) << tray.error().message;
  }

  CaptureServices services() {
    CaptureServices built = CaptureServices::from(fakes.services, clock, account);
    built.crypto = crypto;
    return built;
  }

  std::vector<std::string> event_names() const {
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event.name);
    return names;
  }
  std::string last_state_phase() const {
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
      if (event->name == "app:state") return event->payload["phase"].get<std::string>();
    }
    return "<none>";
  }
  std::shared_ptr<framework::fake::FakeTrayState> tray() { return test.backend->tray(tray_id); }

  void start_display_capture() {
    auto started = recorder->start(geometry::DisplayTarget{1});
    ASSERT_TRUE(started) << started.error().message;
  }
  // A step appended at (x, y) past the hold-off, as the worker would.
  void record_step(double x, double y, std::string text) {
    clock.advance(std::chrono::seconds(4));
    const listener::ClickEvent click{x, y, clock.now()};
    auto admission = recorder->admit_click(click);
    ASSERT_TRUE(admission);
    ASSERT_TRUE(recorder->append_step(*admission, click, std::move(text)));
  }

  TestClock clock;
  system::fake::FakeServices fakes = system::fake::make_fake_services();
  std::shared_ptr<CountingCrypto> crypto = std::make_shared<CountingCrypto>();
  framework::bridge_testing::BridgeApp test = framework::bridge_testing::BridgeApp::build();
  framework::AppHandle app = test.handle();
  overlay::testing::ParkedOverlayThreads overlay_threads{app, fakes.windows};
  std::shared_ptr<auth::Account> account = std::make_shared<auth::Account>(
      auth::AccountServices{fakes.secrets, fakes.http, fakes.url_opener, fakes.environment, crypto, &clock});
  std::vector<EmittedEvent> events;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>(services(), overlay_threads.overlays());
};

}  // namespace tarnwick::session::testing
