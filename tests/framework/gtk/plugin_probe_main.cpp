// The framework with its plugins on the GTK backend and nothing of the program, for the desktop test:
// single instance, deep links, global shortcuts and a tray icon. It prints one line per thing it hears
// ("READY", "SECOND-LAUNCH [...]", "DEEP-LINK [...]", "SHORTCUT super+alt+3 pressed") on standard output.

#include <cstdio>
#include <memory>
#include <string>

#include "core/json.h"
#include "framework/access.h"
#include "framework/app_builder.h"
#include "framework/assets.h"
#include "framework/gtk/gtk_backend.h"
#include "framework/plugins/deep_link/deep_link.h"
#include "framework/plugins/global_shortcut/global_shortcut.h"
#include "framework/plugins/global_shortcut/linux/xgrabkey_shortcut_backend.h"
#include "framework/plugins/single_instance/linux/unix_socket_single_instance.h"
#include "framework/plugins/single_instance/single_instance.h"
#include "framework/tray.h"
#include "system/linux/posix_processes.h"
#include "system/linux/process_environment.h"

namespace {

using namespace tarnwick;
using core::json::Value;

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

class NoAssets final : public framework::AssetSource {
 public:
  std::optional<std::string> lookup_asset(std::string_view) const override { return std::nullopt; }
  std::vector<std::pair<std::string, std::size_t>> list_assets() const override { return {}; }
  std::vector<std::string> asset_script_hashes(std::string_view) const override { return {}; }
};

class RefuseAll final : public framework::AccessAuthority {
 public:
  core::Result<framework::Authorization> authorize(const std::string& name,
                                                   const framework::InvokeSource&) const override {
    return core::Error(framework::not_allowed_by_acl(name));
  }
};

}  // namespace

int main() {
  const auto launch = system::linux_impl::PosixProcesses().own_launch();
  framework::AppBuilder builder;
  auto single_instance = std::make_shared<framework::SingleInstancePlugin>(
      std::make_shared<framework::linux_impl::UnixSocketSingleInstance>(
          framework::linux_impl::default_instance_options(system::linux_impl::ProcessEnvironment())),
      launch, [](framework::AppHandle&, std::vector<std::string> arguments, std::string) {
        Value list = Value::array();
        for (const auto& argument : arguments) list.push_back(argument);
        say("SECOND-LAUNCH " + core::json::write(list));
      });
  auto deep_links = std::make_shared<framework::DeepLinkPlugin>(framework::DeepLinkOptions{launch, std::nullopt, ""});
  // The program wires these two in src/app; the probe does the same by hand.
  single_instance->add_launch_listener(
      [weak = std::weak_ptr(deep_links)](framework::AppHandle& app, const framework::LaunchRequest& later) {
        if (auto plugin = weak.lock()) plugin->receive_launch(app, later.arguments);
      });
  builder.plugin(single_instance);
  builder.plugin(deep_links);
  builder.plugin(std::make_shared<framework::GlobalShortcutPlugin>(
      [](framework::ShortcutEventHandler on_event) -> core::Result<std::unique_ptr<framework::GlobalShortcutBackend>> {
        auto backend = framework::linux_impl::XGrabKeyShortcutBackend::create(std::move(on_event));
        if (!backend) return backend.error();
        return std::unique_ptr<framework::GlobalShortcutBackend>(std::move(*backend));
      },
      std::vector<framework::Shortcut>{*framework::parse_shortcut("super+alt+3")},
      [](framework::AppHandle&, const framework::Shortcut& shortcut, framework::ShortcutState state) {
        say("SHORTCUT " + framework::to_string(shortcut) +
            (state == framework::ShortcutState::Pressed ? " pressed" : " released"));
      }));
  builder.setup([deep_links](framework::AppHandle& app) -> core::Result<void> {
    framework::Menu menu;
    if (auto added = menu.append(framework::MenuItem{"quit", "Quit", true, std::nullopt}); !added) return added;
    auto tray = framework::TrayIconBuilder("probe-tray")
                    .menu(menu)
                    .tooltip("Plugin probe")
                    .icon(framework::Image{std::vector<std::uint8_t>(16 * 16 * 4, 255), 16, 16})
                    .on_menu_event([](framework::AppHandle& handle, const framework::MenuEvent& event) {
                      if (event.id == "quit") handle.exit(0);
                    })
                    .build(app);
    if (!tray) return tray.error();
    say("TRAY " + tray->id());
    deep_links->on_open_url(app, [](const Value& links) { say("DEEP-LINK " + core::json::write(links)); });
    say("READY");
    return core::ok();
  });

  framework::AppContext context;
  context.config.product_name = "Plugin probe";
  context.config.identifier = "com.tarnwick.plugin-probe";
  context.config.plugins = Value{{"deep-link", {{"desktop", {{"schemes", {"tarnwick"}}}}}}};
  context.assets = std::make_shared<NoAssets>();
  context.authority = std::make_shared<RefuseAll>();

  auto backend = framework::gtk::GtkBackend::create();
  if (!backend) {
    std::fprintf(stderr, "%s\n", backend.error().message.c_str());
    return 2;
  }
  auto app = builder.build(std::move(context), std::move(*backend));
  if (!app) {
    std::fprintf(stderr, "%s\n", app.error().message.c_str());
    return 3;
  }
  return app->run([](framework::AppHandle&, const framework::RunEvent&) {});
}
