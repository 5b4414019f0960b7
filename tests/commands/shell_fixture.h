#pragma once
// The program's managed states on the fake framework backend and fake desktop, as the commands find
// them: a `Recorder` on a manual clock, the `SettingsState` with its file in a temporary folder, and the
// shell services (an account over the fake keyring, the fake system services, a task runtime, the
// back-end client over the fake HTTP transport). Two
// displays: 1 (primary, 1920 × 1080) and 2 (1280 × 1024 to its right).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "api/backend_client.h"
#include "auth/account.h"
#include "auth/auth_session.h"
#include "auth/session_keyring.h"
#include "commands/settings_state.h"
#include "commands/shell_services.h"
#include "core/manual_clock.h"
#include "framework/app_context.h"
#include "session/capture_services.h"
#include "session/recorder.h"
#include "system/fake/fake_services.h"
#include "system/linux/openssl_crypto.h"
#include "tests/framework/bridge_test_app.h"
#include "tests/overlay/parked_overlay_threads.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::commands::testing {

class ShellFixture : public ::testing::Test {
 protected:
  explicit ShellFixture(const std::function<void(framework::AppBuilder&)>& prepare = {})
      : test(framework::bridge_testing::BridgeApp::build(prepare, context())) {
    fakes.displays->set_displays(
        {system::fake::FakeDisplayProvider::display(1, {0, 0, 1920, 1080}, 1.0, true, "Display 1"),
         system::fake::FakeDisplayProvider::display(2, {1920, 0, 1280, 1024}, 1.0, false, "Display 2")});
    services->account = account;
    services->system = fakes.services;
    services->runtime = runtime;
    services->backend = std::make_shared<api::BackendClient>(fakes.http, fakes.environment,
                                                             std::make_shared<system::linux_impl::OpensslCrypto>());
    fakes.services.crypto = std::make_shared<system::linux_impl::OpensslCrypto>();
    // The click monitor works: captures may start.
    EXPECT_TRUE(fakes.clicks->start([](const system::ClickPress&) {}));
    recorder = std::make_shared<session::Recorder>(session::CaptureServices::from(fakes.services, clock, account),
                                                   overlay_threads.overlays());
    app.manage(recorder);
    app.manage(settings);
    app.manage(services);
    test.open("main");
  }

  static framework::AppContext context() {
    auto built = framework::bridge_testing::bridge_context();
    built.package.version = framework::SemanticVersion{3, 0, 4, "beta.1", ""};
    return built;
  }

  void sign_in() {
    auth::AuthSession session;
    session.profile = auth::Profile{"user-1", "ada@example.com", "Ada", std::nullopt};
    session.workspace = auth::Workspace{"ws-1", "Team"};
    session.refresh_token = "refresh";
    account->current_session().install(session);
    fakes.secrets->set_raw(std::string(auth::keyring_service), std::string(auth::keyring_account), "{}");
  }

  std::string settings_file() const {
    std::ifstream in(settings_path, std::ios::binary);
    if (!in) return "<no file>";
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  test::TempFolder folder;
  std::filesystem::path settings_path = folder / "config/com.tarnwick.desktop/settings.json";
  system::fake::FakeServices fakes = system::fake::make_fake_services();
  core::ManualClock clock;
  std::shared_ptr<auth::Account> account = std::make_shared<auth::Account>(
      auth::AccountServices{fakes.secrets, fakes.http, fakes.url_opener, fakes.environment,
                            std::make_shared<system::linux_impl::OpensslCrypto>(), &clock});
  std::shared_ptr<core::Runtime> runtime = std::make_shared<core::Runtime>(1);
  std::shared_ptr<SettingsState> settings = std::make_shared<SettingsState>(Settings{}, settings_path);
  std::shared_ptr<ShellServices> services = std::make_shared<ShellServices>();
  framework::bridge_testing::BridgeApp test;
  framework::AppHandle app = test.handle();
  overlay::testing::ParkedOverlayThreads overlay_threads{app, fakes.windows};
  std::shared_ptr<session::Recorder> recorder;
};

}  // namespace tarnwick::commands::testing
