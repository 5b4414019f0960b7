#include "app/setup.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "api/app_version.h"
#include "api/backend_client.h"
#include "app/handlers.h"
#include "auth/account.h"
#include "auth/session_keyring.h"
#include "commands/settings_state.h"
#include "commands/shell_services.h"
#include "core/channel.h"
#include "core/panic.h"
#include "core/thread.h"
#include "deeplink/deep_link_handler.h"
#include "description/app_accessibility.h"
#include "framework/tray.h"
#include "listener/click_monitor.h"
#include "overlay/overlays.h"
#include "session/capture_services.h"
#include "session/recorder.h"
#include "session/state_publication.h"
#include "session/tray_icon.h"
#include "session/tray_menu.h"

namespace tarnwick::app {

namespace {

inline constexpr const char* tray_tooltip = "Tarnwick Desktop";

// One click monitor per process, whatever calls setup.
std::atomic<bool> click_monitor_installed{false};

void listen_for_deep_links(framework::AppHandle& app, const SetupServices& services) {
  if (!services.deep_links) return;
  deeplink::DeepLinkServices links{services.account, services.runtime, services.system.urls};
  services.deep_links->on_open_url(
      app, [app, links](const core::json::Value& payload) { deeplink::handle_deep_link(app, links, payload); });
}

void start_capture_engine(framework::AppHandle& app, const SetupServices& services,
                          const std::shared_ptr<session::Recorder>& recorder,
                          const std::shared_ptr<api::BackendClient>& backend) {
  auto [sender, receiver] = core::make_channel<listener::ClickEvent>();
  if (!click_monitor_installed.exchange(true)) {
    auto clicks = services.system.clicks;
    auto* clock = services.clock;
    // The main queue takes copyable work; the sending end travels in a shared box. Without a main loop,
    // or with a source that cannot start, the process takes no clicks: the source then reads as not
    // running, and every capture start says that clicks can't be recorded.
    auto box = std::make_shared<core::Sender<listener::ClickEvent>>(std::move(sender));
    (void)app.post_to_main(
        [clicks, clock, box] { (void)listener::install_click_monitor(*clicks, *clock, std::move(*box)); });
  }
  auto start_upload = services.make_start_upload
                          ? services.make_start_upload(session::BackendLinks{
                                services.account, backend, services.runtime, services.system.url_opener})
                          : session::StartUpload([](session::UploadJob) {});
  // A thread's body is copyable too, so the receiving end also travels in a box.
  auto inbox = std::make_shared<core::Receiver<listener::ClickEvent>>(std::move(receiver));
  auto worker = core::spawn_thread("capture-worker", [inbox, recorder, start_upload] {
    session::run_capture_worker(std::move(*inbox), recorder, start_upload);
  });
  if (!worker) core::panic("failed to spawn capture worker: " + worker.error().message);
  worker->detach();
}

std::optional<std::filesystem::path> accessibility_marker(const framework::AppHandle& app,
                                                          const SetupServices& services) {
  auto folder = commands::application_support_folder(*services.system.environment, app.config().identifier);
  if (!folder) return std::nullopt;
  return *folder / std::string(description::accessibility_marker_file_name);
}

core::Result<void> build_tray(framework::AppHandle& app, const session::Recorder& recorder) {
  auto menu = session::build_tray_menu(recorder.snapshot());
  if (!menu) return menu.error();
  framework::TrayIconBuilder builder(session::tray_id);
  builder.menu(std::move(*menu)).tooltip(tray_tooltip).on_menu_event(on_tray_menu_event);
  // A picture that does not decode leaves the icon to the tray host's default; the menu still works.
  if (auto image = session::tray_icon_image()) builder.icon(std::move(*image)).icon_as_template(true);
  auto tray = builder.build(app);
  if (!tray) return tray.error();
  return core::ok();
}

}  // namespace

core::Result<void> setup(framework::AppHandle& app, const SetupServices& services) {
  api::set_app_version(app.package_info().version.text());
  auth::load_stored_session(*services.system.secrets, services.account->current_session());
  listen_for_deep_links(app, services);

  auto settings = commands::open_settings_state(*services.system.environment, app.config().identifier);
  const bool show_tray = settings->copy().showTrayIcon;
  app.manage(settings);
  auto backend =
      std::make_shared<api::BackendClient>(services.system.http, services.system.environment, services.system.crypto);
  app.manage(std::make_shared<commands::ShellServices>(
      commands::ShellServices{services.account, services.system, services.runtime, backend}));

  auto capture = session::CaptureServices::from(services.system, *services.clock, services.account,
                                                accessibility_marker(app, services));
  // A run that ended without putting the desktop's accessibility setting back (a crash, a logout) left
  // its marker: put the setting back before anything else can look at it.
  if (capture.app_accessibility) capture.app_accessibility->put_back_left_setting();
  // Nothing waits for the overlays' threads: the clock they sleep on lives as long as the process.
  overlay::Overlays overlays{app, *services.clock, services.system.windows, nullptr};
  auto recorder = std::make_shared<session::Recorder>(std::move(capture), std::move(overlays));
  app.manage(recorder);
  session::tell_new_state_listeners(app, recorder);
  start_capture_engine(app, services, recorder, backend);

  if (auto built = build_tray(app, *recorder); !built) return built;
  if (!show_tray) session::set_tray_visibility(app, false);
  return core::ok();
}

}  // namespace tarnwick::app
