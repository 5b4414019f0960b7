#include "app/run.h"

#include <cstdlib>
#include <memory>

#include "app/config_thread.h"
#include "app/handlers.h"
#include "app/panic_hook.h"
#include "config/app_configuration.h"
#include "config/app_context.h"
#include "core/panic.h"
#include "framework/app_builder.h"
#include "framework/plugins/deep_link/deep_link.h"
#include "framework/plugins/deep_link/deep_link_registration.h"
#include "framework/plugins/global_shortcut/global_shortcut.h"
#include "framework/gtk/gtk_backend.h"
#include "framework/plugins/process/linux/process_launch.h"
#include "framework/plugins/single_instance/linux/unix_socket_single_instance.h"
#include "framework/plugins/global_shortcut/linux/xgrabkey_shortcut_backend.h"
#include "framework/plugins/opener/opener.h"
#include "framework/plugins/process/process.h"
#include "framework/plugins/global_shortcut/shortcut.h"
#include "framework/plugins/single_instance/single_instance.h"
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

void register_plugins(framework::AppBuilder& builder) {
  const auto launch = framework::gtk::current_process_launch();
  builder.plugin(std::make_shared<framework::SingleInstancePlugin>(
      std::make_shared<framework::gtk::UnixSocketSingleInstance>(), launch,
      [](framework::AppHandle& app, std::vector<std::string> arguments, std::string working_directory) {
        on_second_instance(app, arguments, working_directory);
      }));

  framework::DeepLinkOptions deep_links{launch, std::nullopt, framework::gtk::current_executable()};
  if (auto folders = framework::default_desktop_folders()) deep_links.desktop = *folders;
  builder.plugin(std::make_shared<framework::DeepLinkPlugin>(std::move(deep_links)));
  builder.plugin(std::make_shared<framework::OpenerPlugin>(std::make_shared<system::linux_impl::XdgUrlOpener>()));
  builder.plugin(std::make_shared<framework::ProcessPlugin>(framework::gtk::relaunch_current_process));
  // The updater plugin comes next in the order once it exists.

  builder.plugin(std::make_shared<framework::GlobalShortcutPlugin>(
      [](framework::ShortcutEventHandler on_event)
          -> core::Result<std::unique_ptr<framework::GlobalShortcutBackend>> {
        auto backend = framework::gtk::XGrabKeyShortcutBackend::create(std::move(on_event));
        if (!backend) return backend.error();
        return std::unique_ptr<framework::GlobalShortcutBackend>(std::move(*backend));
      },
      default_shortcuts(), on_global_shortcut));
}

}  // namespace

bool invoke_handler(framework::AppHandle& app, const framework::InvokeRequest& request, framework::InvokeReply reply) {
  // The command dispatcher joins here; until it does, every name is unknown.
  (void)app, (void)request, (void)reply;
  return false;
}

void run(ProgramOptions options) {
  int status = 101;
  core::run_or_exit_101([&] {
    install_panic_hook();
    framework::AppBuilder builder;
    register_plugins(builder);
    builder.on_window_event(on_window_event);
    builder.invoke_handler([extra = std::move(options.extra_commands)](
                               framework::AppHandle& app, const framework::InvokeRequest& request,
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
    status = app->run(on_run_event);
  });
  std::exit(status);
}

}  // namespace tarnwick::app
