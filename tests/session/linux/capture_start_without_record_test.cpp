// A capture start on a display whose X server has no RECORD extension: the real click source cannot
// start, and the start says that clicks can't be recorded instead of counting down over a capture that
// would record nothing. A private X server, started without RECORD, is that display. (Xvfb turns XTEST
// off with RECORD, so no input can be injected there, and the whole program is not driven on it.)

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "auth/account.h"
#include "core/channel.h"
#include "core/manual_clock.h"
#include "listener/click_monitor.h"
#include "overlay/overlays.h"
#include "session/recorder.h"
#include "session/start_errors.h"
#include "system/click_source.h"
#include "system/fake/fake_permission_probe.h"
#include "system/linux/linux_services.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/support/private_x_server.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::session {
namespace {

TEST(CaptureStartWithoutRecord, TheClickSourceCannotStartAndTheStartSaysWhy) {
  TARNWICK_NEEDS(::tarnwick::test::has_display() && ::tarnwick::test::has_session_bus(),
                 "an X display and a session bus");
  auto server = test::PrivateXServer::start({"-extension", "RECORD"});
  ASSERT_TRUE(server) << server.error().message;
  // Only this process is pointed at the private server, and only until the test ends.
  struct DisplayPointer {
    std::string previous = std::getenv("DISPLAY");
    ~DisplayPointer() { setenv("DISPLAY", previous.c_str(), 1); }
  } pointed;
  setenv("DISPLAY", (*server)->name().c_str(), 1);
  {
    core::ManualClock clock;
    system::Services services = system::linux_impl::make_linux_services();
    // Granted: the test desktop's accessibility bus may not have started yet.
    services.permissions = std::make_shared<system::fake::FakePermissionProbe>();
    auto [sender, receiver] = core::make_channel<listener::ClickEvent>();
    auto installed = listener::install_click_monitor(*services.clicks, clock, std::move(sender));
    ASSERT_FALSE(installed) << "the server has RECORD after all";
    EXPECT_EQ(installed.error().code, core::ErrorCode::Unavailable);
    EXPECT_FALSE(services.clicks->running());

    auto account = std::make_shared<auth::Account>(auth::AccountServices::from(services, clock));
    account->current_session().install(auth::AuthSession{});
    auto app = framework::bridge_testing::BridgeApp::build();
    Recorder recorder(CaptureServices::from(services, clock, account),
                      overlay::Overlays{app.handle(), clock, services.windows, nullptr});
    auto started = recorder.start(geometry::DisplayTarget{1});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message, clicks_not_recorded);
    EXPECT_EQ(recorder.snapshot().phase, RecorderPhase::Idle);
  }
}

}  // namespace
}  // namespace tarnwick::session
