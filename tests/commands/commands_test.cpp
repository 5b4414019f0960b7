#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "auth/sign_out.h"
#include "commands/account_commands.h"
#include "commands/capture_commands.h"
#include "commands/home_context.h"
#include "commands/permission_commands.h"
#include "commands/preference_commands.h"
#include "commands/start_commands.h"
#include "commands/translocation.h"
#include "framework/tray.h"
#include "overlay/overlay_slots.h"
#include "session/state_publication.h"
#include "system/fake/fake_http_transport.h"
#include "tests/commands/shell_fixture.h"
#include "tests/support/eventually.h"

namespace tarnwick::commands {
namespace {

using testing::ShellFixture;

struct Commands : ShellFixture {
  std::vector<std::pair<std::string, core::json::Value>> events;

  void listen_to(const std::string& event) {
    app.listen(event, [this, event](const core::json::Value& payload) { events.emplace_back(event, payload); });
  }

  void store_regions(std::vector<SavedRegion> regions) {
    settings->with_settings([&](Settings& s) { s.savedRegions = std::move(regions); });
  }

  core::json::Value home() { return home_context(app, *settings, *account, *fakes.displays, *fakes.permissions); }
};

TEST_F(Commands, GuideDefaultsKeepTheThreeLevelsAndStoreAnyOtherAsTwenty) {
  EXPECT_EQ(core::json::write(get_guide_defaults(*settings)), "{\"isPublic\":true,\"teamAccess\":20}");
  struct Case {
    bool is_public;
    std::int64_t team_access, stored;
  };
  for (const Case c : {Case{true, 0, 0}, Case{false, 10, 10}, Case{true, 20, 20}, Case{false, 15, 20},
                       Case{true, 30, 20}, Case{false, -10, 20}, Case{true, INT64_MIN, 20}}) {
    set_guide_defaults(*settings, c.is_public, c.team_access);
    const Settings stored = load_settings(settings_path);
    EXPECT_EQ(stored.defaultTeamAccess, c.stored) << c.team_access;
    EXPECT_EQ(stored.defaultIsPublic, c.is_public);
    EXPECT_EQ(core::json::write(get_guide_defaults(*settings)),
              std::string("{\"isPublic\":") + (c.is_public ? "true" : "false") +
                  ",\"teamAccess\":" + std::to_string(c.stored) + "}");
  }
}

TEST_F(Commands, DeletingASavedRegionRemovesEveryOneOfThatNameAndAlwaysRewritesTheFile) {
  store_regions({{"Work", 1, {0, 0, 50, 50}},
                 {"__last", 1, {1, 1, 60, 60}},
                 {"Work", 2, {2, 2, 70, 70}},
                 {"work", 1, {3, 3, 80, 80}}});
  EXPECT_EQ(core::json::write(delete_saved_region(*settings, "Work")),
            "[{\"name\":\"work\",\"displayId\":1,\"rect\":{\"x\":3.0,\"y\":3.0,\"w\":80.0,\"h\":80.0}}]");
  EXPECT_EQ(load_settings(settings_path).savedRegions.size(), 2u);  // "__last" stays stored

  std::filesystem::remove(settings_path);
  EXPECT_EQ(delete_saved_region(*settings, "nothing by that name").size(), 1u);
  EXPECT_EQ(settings_file(), write_settings_file(settings->copy()));
}

TEST_F(Commands, TheTraySettingIsSavedAndShowsOrHidesTheIcon) {
  set_tray_visible(app, *settings, false);  // no tray icon yet: only the setting changes
  EXPECT_FALSE(load_settings(settings_path).showTrayIcon);

  ASSERT_TRUE(framework::TrayIconBuilder(session::tray_id).tooltip("Tarnwick Desktop").build(app));
  set_tray_visible(app, *settings, false);
  EXPECT_FALSE(test.backend->tray(session::tray_id)->shown.visible);
  set_tray_visible(app, *settings, true);
  EXPECT_TRUE(test.backend->tray(session::tray_id)->shown.visible);
  EXPECT_TRUE(load_settings(settings_path).showTrayIcon);
}

TEST_F(Commands, HomeContextGathersEverythingInItsOrder) {
  store_regions({{"__last", 1, {0, 0, 10, 10}}, {"Desk", 2, {1920, 0, 100, 100}}});
  settings->with_settings([](Settings& s) {
    s.lastRegion = SavedRegion{"__last", 1, {5, 5, 50, 50}};
    s.selectedDisplay = 2;
    s.defaultTeamAccess = 10;
  });
  fakes.permissions->set_screen_recording(false);
  sign_in();
  EXPECT_EQ(core::json::write(home()),
            "{\"account\":{\"uid\":\"user-1\",\"email\":\"ada@example.com\",\"displayName\":\"Ada\",\"photoUrl\":null},"
            "\"permissions\":{\"accessibility\":true,\"screenRecording\":false},"
            "\"displays\":[{\"id\":1,\"name\":\"Display 1\",\"rect\":{\"x\":0.0,\"y\":0.0,\"w\":1920.0,\"h\":1080.0},"
            "\"scale\":1.0,\"is_primary\":true},"
            "{\"id\":2,\"name\":\"Display 2\",\"rect\":{\"x\":1920.0,\"y\":0.0,\"w\":1280.0,\"h\":1024.0},"
            "\"scale\":1.0,\"is_primary\":false}],"
            "\"savedRegions\":[{\"name\":\"Desk\",\"displayId\":2,\"rect\":{\"x\":1920.0,\"y\":0.0,\"w\":100.0,"
            "\"h\":100.0}}],"
            "\"hasLastRegion\":true,\"selectedDisplay\":2,\"defaultIsPublic\":true,\"defaultTeamAccess\":10,"
            "\"showTrayIcon\":true,\"version\":\"3.0.4-beta.1\",\"platform\":\"linux\"}");
}

TEST_F(Commands, HomeContextSignedOutWithAnUnpluggedDisplayLeavesTheStoredChoiceAlone) {
  settings->with_settings([](Settings& s) { s.selectedDisplay = 9; });
  const core::json::Value context = home();
  EXPECT_TRUE(context["account"].is_null());
  EXPECT_TRUE(context["selectedDisplay"].is_null());
  EXPECT_FALSE(context["hasLastRegion"].get<bool>());
  EXPECT_EQ(settings->copy().selectedDisplay, 9u);

  fakes.displays->set_failure(core::Error("no display server"));
  EXPECT_EQ(home()["displays"], core::json::Value::array());
}

TEST_F(Commands, SigningOutClearsMemoryAndKeyringEvenWhenNobodyIsSignedIn) {
  sign_in();
  EXPECT_EQ(core::json::write(current_workspace(*account)), "{\"id\":\"ws-1\",\"name\":\"Team\"}");
  auth::sign_out(*account);
  EXPECT_FALSE(account->current_session().signed_in());
  EXPECT_FALSE(fakes.secrets->stored(std::string(auth::keyring_service), std::string(auth::keyring_account)));
  EXPECT_TRUE(current_workspace(*account).is_null());

  const int calls = fakes.secrets->call_count();
  fakes.secrets->fail_next_remove();
  auth::sign_out(*account);  // the keyring's failure is dropped
  EXPECT_GT(fakes.secrets->call_count(), calls);
}

TEST_F(Commands, PermissionRequestsAndSettingsActOnlyOnTheExactKinds) {
  for (const char* kind : {"Accessibility", "screen_recording", "", "accessibility "}) {
    request_permission(fakes.services, kind);
    open_permission_settings(fakes.desktop_settings.get(), kind);
  }
  open_permission_settings(fakes.desktop_settings.get(), "screenRecording");  // nothing to set for screen capture here
  EXPECT_EQ(fakes.permissions->request_count(), 0);
  EXPECT_EQ(fakes.desktop_settings->open_count(), 0);

  request_permission(fakes.services, "accessibility");
  open_permission_settings(fakes.desktop_settings.get(), "accessibility");
  EXPECT_EQ(fakes.permissions->request_count(), 1);
  EXPECT_EQ(fakes.desktop_settings->open_count(), 1);

  fakes.desktop_settings->fail_with(core::Error("no desktop settings program was found"));
  open_permission_settings(fakes.desktop_settings.get(), "accessibility");  // answered all the same
  EXPECT_EQ(fakes.desktop_settings->open_count(), 2);
  EXPECT_EQ(core::json::write(get_permissions(*fakes.permissions)),
            "{\"accessibility\":true,\"screenRecording\":true}");
}

TEST_F(Commands, TheScreenCaptureRequestGrabsTwoPointsAtTheFirstDisplayOnItsOwnThread) {
  fakes.displays->set_displays({system::fake::FakeDisplayProvider::display(5, {100, 50, 800, 600}, 2.0),
                                system::fake::FakeDisplayProvider::display(1, {0, 0, 100, 100}, 1.0, true)});
  request_permission(fakes.services, "screenRecording");
  test::eventually([&] { return !fakes.capture->requests().empty(); });
  EXPECT_EQ(fakes.capture->requests(), (std::vector<system::PixelRect>{{200, 100, 4, 4}}));
}

TEST_F(Commands, TheFullScreenDisplayIsTheRememberedThenThePrimaryThenTheFirst) {
  auto info = [](std::uint32_t id, bool primary) {
    geometry::DisplayInfo display;
    display.id = id;
    display.is_primary = primary;
    return display;
  };
  const std::vector<geometry::DisplayInfo> two = {info(4, false), info(7, true)};
  EXPECT_EQ(choose_full_screen_display(two, 4), 4u);
  EXPECT_EQ(choose_full_screen_display(two, 9), 7u);
  EXPECT_EQ(choose_full_screen_display(two, std::nullopt), 7u);
  EXPECT_EQ(choose_full_screen_display({info(4, false), info(5, false)}, 9), 4u);
  EXPECT_EQ(choose_full_screen_display({}, 4), std::nullopt);
}

TEST_F(Commands, AConnectedDisplayIsRememberedBeforeTheStartWhateverItsOutcome) {
  EXPECT_FALSE(start_full_screen(*recorder, *settings, *fakes.displays, 2));
  EXPECT_EQ(load_settings(settings_path).selectedDisplay, 2u);

  EXPECT_FALSE(start_full_screen(*recorder, *settings, *fakes.displays, 3));  // not connected
  EXPECT_EQ(settings->copy().selectedDisplay, 2u);

  fakes.displays->set_displays({});
  EXPECT_EQ(start_full_screen(*recorder, *settings, *fakes.displays, std::nullopt).error().message, "No display found");
  EXPECT_EQ(start_default_full_screen(*recorder, *settings, *fakes.displays).error().message, "No display found");
}

TEST_F(Commands, RegionStartsNeedAStoredRegionOfExactlyThatName) {
  EXPECT_EQ(start_last_region(*recorder, *settings).error().message, "No previous region");
  store_regions({{"Browser", 1, {0, 0, 100, 100}}});
  for (const char* name : {"browser", "Browser ", " Browser", "Brow", ""}) {
    EXPECT_EQ(start_saved_region(*recorder, *settings, name).error().message, "Saved region not found") << name;
  }
  EXPECT_NE(start_saved_region(*recorder, *settings, "Browser").error().message, "Saved region not found");
  EXPECT_EQ(load_settings(settings_path), Settings{});  // nothing was written
}

TEST_F(Commands, StartsHandTheirTargetToTheRecorder) {
  EXPECT_EQ(start_full_screen(*recorder, *settings, *fakes.displays, 2).error().message, "not_signed_in");
  sign_in();
  store_regions({{"Browser", 2, {1930, 10, 400, 300}}});
  ASSERT_TRUE(start_saved_region(*recorder, *settings, "Browser"));
  test.backend->drain();
  EXPECT_EQ(recorder->snapshot().target, geometry::CaptureTarget(geometry::RegionTarget{2, {1930, 10, 400, 300}}));
  EXPECT_EQ(start_full_screen(*recorder, *settings, *fakes.displays, 2).error().message,
            "A capture is already running");
  recorder->reset();
  test.backend->drain();
  ASSERT_TRUE(start_full_screen(*recorder, *settings, *fakes.displays, std::nullopt));
  test.backend->drain();
  EXPECT_EQ(recorder->snapshot().target, geometry::CaptureTarget(geometry::DisplayTarget{2}));  // remembered
}

// The page's start gets the reason as the command's error, and nothing starts.
TEST_F(Commands, AStartWithoutAWorkingClickMonitorAnswersWhy) {
  sign_in();
  fakes.clicks->stop();
  EXPECT_EQ(start_full_screen(*recorder, *settings, *fakes.displays, 1).error().message,
            "Clicks can't be recorded on this display.");
  EXPECT_EQ(recorder->snapshot().phase, session::RecorderPhase::Idle);
  EXPECT_FALSE(app.get_window("countdown"));
}

TEST_F(Commands, TheCountdownHoldsClicksOffUntilItsDeadline) {
  sign_in();
  ASSERT_TRUE(start_full_screen(*recorder, *settings, *fakes.displays, 1));
  const auto wall_now = static_cast<std::uint64_t>(overlay_threads.clock().wall_milliseconds());
  auto deadline = countdown_begin(*recorder, 10);
  ASSERT_TRUE(deadline);
  EXPECT_EQ(*deadline, wall_now + 10'000);
  EXPECT_TRUE(overlay::countdown_started().load());
  const listener::ClickEvent early{500, 500, clock.now() + std::chrono::milliseconds(9'999)};
  EXPECT_FALSE(recorder->admit_click(early)) << "held off past the start's 3 s";
  EXPECT_TRUE(recorder->admit_click({500, 500, clock.now() + std::chrono::seconds(10)}));

  auto again = countdown_begin(*recorder, 3);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *deadline) << "a second ask keeps the first deadline";
}

TEST_F(Commands, SaveGuideCreatesTheGuideOnTheBackEnd) {
  fakes.environment->set("TARNWICK_API_BASE", "https://api.test/");
  auth::AuthSession session;
  session.refresh_token = "refresh";
  session.id_token = "id-token";
  session.expires_at = clock.boot_now() + std::chrono::hours(1);
  account->current_session().install(session);
  ASSERT_TRUE(start_full_screen(*recorder, *settings, *fakes.displays, 1));
  ASSERT_TRUE(app.get_window("countdown"));
  clock.advance(std::chrono::seconds(4));
  const listener::ClickEvent click{300, 200, clock.now()};
  auto admission = recorder->admit_click(click);
  ASSERT_TRUE(admission);
  ASSERT_TRUE(recorder->append_step(*admission, click, "Click on 'Save'"));
  recorder->record_upload(admission->session_id, 0,
                          session::UploadedStep{"action-0", "https://img.test/0", "Click on 'Save'", 300, 200}, false);
  recorder->request_save();
  fakes.http->answer_with([](const system::HttpRequest&) {
    system::HttpResponse response;
    response.status = 200;
    response.body = std::string(R"({"url":"https://guides.test/g-1"})");
    return core::Result<system::HttpResponse>(response);
  });

  auto address =
      save_guide(recorder, session::BackendServices{*account, *services->backend, *runtime, *fakes.url_opener}, "Guide",
                 false, 10);
  ASSERT_TRUE(address) << address.error().message;
  EXPECT_EQ(*address, "https://guides.test/g-1");
  const auto requests = fakes.http->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].url, "https://api.test/createguidehttp");
  EXPECT_NE(requests[0].body.find(R"("id":")" + admission->session_id + '"'), std::string::npos) << requests[0].body;
  EXPECT_EQ(fakes.url_opener->opened(), std::vector<std::string>{"https://guides.test/g-1"});
  EXPECT_FALSE(app.get_window("countdown")) << "saving takes the overlays down";
  EXPECT_EQ(recorder->snapshot().phase, session::RecorderPhase::Idle);
}

TEST_F(Commands, AStartErrorShowsTheMainWindowAndBecomesItsEvent) {
  for (const char* event : {"app:permissions-required", "app:sign-in-required", "app:error"}) listen_to(event);
  struct Case {
    const char* message;
    const char* event;
    core::json::Value payload;
  };
  const Case cases[] = {
      {"missing_permissions", "app:permissions-required", nullptr}, {"not_signed_in", "app:sign-in-required", nullptr},
      {"Missing_Permissions", "app:error", "Missing_Permissions"},  {"not_signed_in ", "app:error", "not_signed_in "},
      {"Display not found", "app:error", "Display not found"},
  };
  for (const Case& c : cases) {
    events.clear();
    test.backend->window("main")->requests.clear();
    ASSERT_TRUE(app.get_window("main")->hide());
    report_start_error(app, c.message);
    test.backend->drain();
    EXPECT_TRUE(test.backend->window("main")->visible) << c.message;
    ASSERT_EQ(events.size(), 1u) << c.message;
    EXPECT_EQ(events[0].first, c.event);
    EXPECT_EQ(events[0].second, c.payload);
  }
}

TEST(Translocation, OnlyAPathThroughTheTranslocationFolderCounts) {
  EXPECT_TRUE(is_translocated_path("/private/var/folders/xx/AppTranslocation/ID/d/App.app/Contents/MacOS/App"));
  EXPECT_FALSE(is_translocated_path("/Applications/App.app/Contents/MacOS/App"));
  EXPECT_FALSE(is_translocated_path("/private/var/folders/xx/apptranslocation/ID/App"));
  EXPECT_FALSE(is_translocated_path("/x/AppTranslocation"));
  system::fake::FakeProcesses processes;
  EXPECT_FALSE(is_translocated(processes));  // no executable path known
  processes.set_own_launch({}, "/private/var/folders/xx/AppTranslocation/ID/d/App.app/Contents/MacOS/App");
  EXPECT_TRUE(is_translocated(processes));
}

}  // namespace
}  // namespace tarnwick::commands
