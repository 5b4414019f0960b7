#include "app/run.h"

#include <cstdlib>
#include <memory>

#include "app/config_thread.h"
#include "app/dispatcher.h"
#include "app/handlers.h"
#include "app/panic_hook.h"
#include "app/plugins.h"
#include "app/setup.h"
#include "app/stopped_requests.h"
#include "app/updater_setup.h"
#include "auth/account.h"
#include "config/app_configuration.h"
#include "config/app_context.h"
#include "core/allocator_settings.h"
#include "core/panic.h"
#include "framework/app_builder.h"
#include "framework/gtk/gtk_backend.h"
#include "framework/plugins/deep_link/deep_link_registration.h"
#include "framework/plugins/global_shortcut/linux/xgrabkey_shortcut_backend.h"
#include "framework/plugins/global_shortcut/shortcut.h"
#include "framework/plugins/single_instance/linux/unix_socket_single_instance.h"
#include "system/linux/linux_services.h"
#include "system/linux/posix_processes.h"
#include "system/linux/process_environment.h"
#include "system/linux/xdg_url_opener.h"

namespace tarnwick::app {
namespace {

std::vector<framework::Shortcut> default_shortcuts() {
  std::vector<framework::Shortcut> shortcuts;
  for (const char* text : {"super+alt+3", "super+alt+4"}) {
    auto shortcut = framework::parse_shortcut(text);
    if (!shortcut) core::panic("invalid default shortcuts: " + shortcut.error().message);
    shortcuts.push_back(*shortcut);
  }
  return shortcuts;
}

ProgramPlugins make_linux_plugins() {
  auto processes = std::make_shared<system::linux_impl::PosixProcesses>();
  const system::linux_impl::ProcessEnvironment environment;
  const auto launch = processes->own_launch();
  ProgramPlugins plugins;
  plugins.single_instance = std::make_shared<framework::SingleInstancePlugin>(
      std::make_shared<framework::linux_impl::UnixSocketSingleInstance>(
          framework::linux_impl::default_instance_options(environment)),
      launch, [](framework::AppHandle& app, std::vector<std::string> arguments, std::string working_directory) {
        on_second_instance(app, arguments, working_directory);
      });
  // A later launch hands its link over and ends here, before the other plugins, the runtime, the
  // configuration and the window system, none of which it needs.
  plugins.single_instance->claim_early(config::identifier);

  framework::DeepLinkOptions deep_links{launch, std::nullopt, processes->own_executable()};
  if (auto folders = framework::default_desktop_folders(environment)) deep_links.desktop = *folders;
  plugins.deep_links = std::make_shared<framework::DeepLinkPlugin>(std::move(deep_links));
  plugins.opener = std::make_shared<framework::OpenerPlugin>(std::make_shared<system::linux_impl::XdgUrlOpener>());
  plugins.process =
      std::make_shared<framework::ProcessPlugin>(relaunch_without_deep_links(processes, plugins.deep_links));
  plugins.updater = make_updater_plugin(processes->own_executable());
  plugins.shortcuts = std::make_shared<framework::GlobalShortcutPlugin>(
      [](framework::ShortcutEventHandler on_event) -> core::Result<std::unique_ptr<framework::GlobalShortcutBackend>> {
        auto backend = framework::linux_impl::XGrabKeyShortcutBackend::create(std::move(on_event));
        if (!backend) return backend.error();
        return std::unique_ptr<framework::GlobalShortcutBackend>(std::move(*backend));
      },
      default_shortcuts(), on_global_shortcut);
  return plugins;
}

SetupServices make_setup_services(const ProgramPlugins& plugins) {
  SetupServices services;
  services.runtime = std::make_shared<core::Runtime>();
  services.system = system::linux_impl::make_linux_services();
  services.system.http = stopped_with(services.runtime->stop_token(), services.system.http);
  services.clock = &core::system_clock();
  services.account = std::make_shared<auth::Account>(auth::AccountServices::from(services.system, *services.clock));
  services.deep_links = plugins.deep_links;
  services.make_start_upload = session::start_uploads_in_background;
  return services;
}

// The builder ends with this call: it keeps copies of the callbacks, and with them of the services,
// which must all be gone once the loop has ended (the capture worker runs until the click source goes).
framework::App build_app(ProgramOptions& options, const ProgramPlugins& plugins, const SetupServices& services) {
  framework::AppBuilder builder;
  register_plugins(builder, plugins);
  builder.on_window_event(on_window_event);
  builder.setup([services](framework::AppHandle& app) { return setup(app, services); });
  builder.invoke_handler([extra = std::move(options.extra_commands)](framework::AppHandle& app,
                                                                     const framework::InvokeRequest& request,
                                                                     framework::InvokeReply reply) {
    if (extra && extra(app, request, reply)) return true;
    return invoke_handler(app, request, std::move(reply));
  });

  auto context = build_context_on_config_thread(
      [assets = options.assets] { return config::build_app_context(config::EmbeddedAssets(assets)); });

  auto backend = framework::gtk::GtkBackend::create();
  if (!backend) core::panic("failed to build the application: " + backend.error().message);
  auto app = builder.build(std::move(context), std::move(*backend));
  if (!app) core::panic("failed to build the application: " + app.error().message);
  return std::move(*app);
}

}  // namespace

bool invoke_handler(framework::AppHandle& app, const framework::InvokeRequest& request, framework::InvokeReply reply) {
  return dispatch_command(app, request, std::move(reply));
}

void run(ProgramOptions options) {
  int status = 101;
  core::tune_allocator();  // before any thread starts
  core::run_or_exit_101([&] {
    install_panic_hook();
    const ProgramPlugins plugins = make_linux_plugins();
    wire_plugins(plugins);
    SetupServices services = make_setup_services(plugins);
    framework::App app = build_app(options, plugins, services);
    status = app.run(on_run_event);

    // The loop has ended. Everything the program started ends before `exit` takes the statics: first
    // the tasks, while all they use is still there; then the application, destroyed on this thread
    // once the capture worker (whose channel closes with the click source) and the overlay threads
    // have let it go.
    services.runtime->shutdown();
    services = SetupServices{};
    app.release();
  });
  std::exit(status);
}

}  // namespace tarnwick::app
