// Links of the program's scheme on the road a later launch takes: each input line is one launch
// argument, handed to the deep-link plugin of an application on the fake backend, whose listener is the
// program's deep-link handler ("record", "auth" and any other action). Nothing may crash; each line the
// URL parser accepts must read as an action without "/", "?" or capitals and query values of valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/account.h"
#include "core/manual_clock.h"
#include "core/runtime.h"
#include "core/utf8.h"
#include "deeplink/deep_link_handler.h"
#include "deeplink/deep_link_parts.h"
#include "framework/access.h"
#include "framework/app_builder.h"
#include "framework/assets.h"
#include "framework/fake/fake_backend.h"
#include "framework/plugins/deep_link/deep_link.h"
#include "session/record_armed.h"
#include "system/fake/fake_services.h"
#include "system/whatwg_url_parser.h"
#include "tests/framework/one_file_assets.h"

namespace {

using namespace tarnwick;

class AllowEverything final : public framework::AccessAuthority {
 public:
  core::Result<framework::Authorization> authorize(const std::string&, const framework::InvokeSource&) const override {
    return framework::Authorization{};
  }
};

// The application, its "main" window and the handler wired as the program wires them; built once.
struct LinkRoad {
  framework::fake::FakeBackend* backend = nullptr;
  std::optional<framework::App> app;
  std::shared_ptr<framework::DeepLinkPlugin> plugin;
  system::fake::FakeServices fakes = system::fake::make_fake_services();
  core::ManualClock clock;
  deeplink::DeepLinkServices services;

  LinkRoad() {
    framework::AppContext context;
    context.config.product_name = "Tarnwick Desktop";
    context.config.identifier = "com.tarnwick.desktop";
    context.config.plugins = core::json::Value{{"deep-link", {{"desktop", {{"schemes", {"tarnwick"}}}}}}};
    framework::WindowSettings main;
    main.label = "main";
    main.url = "index.html";
    context.config.windows = {main};
    context.assets = std::make_shared<framework::testing_support::OneFileAssets>();
    context.authority = std::make_shared<AllowEverything>();

    plugin = std::make_shared<framework::DeepLinkPlugin>(framework::DeepLinkOptions{{{"/bin/tarnwick"}, "/"}, {}, ""});
    auto fake_backend = std::make_unique<framework::fake::FakeBackend>();
    backend = fake_backend.get();
    framework::AppBuilder builder;
    builder.plugin(plugin);
    auto built = builder.build(std::move(context), std::move(fake_backend));
    if (!built) std::abort();
    app.emplace(std::move(*built));
    if (!handle().create_window(main)) std::abort();

    services = {std::make_shared<auth::Account>(auth::AccountServices{fakes.secrets, fakes.http, fakes.url_opener,
                                                                      fakes.environment, nullptr, &clock}),
                std::make_shared<core::Runtime>(2), std::make_shared<system::WhatwgUrlParser>()};
    auto app_handle = handle();
    plugin->on_open_url(app_handle, [app_handle, links = services](const core::json::Value& payload) {
      deeplink::handle_deep_link(app_handle, links, payload);
    });
    backend->drain();
  }

  framework::AppHandle handle() const { return app->handle(); }
};

void check_parts(const system::UrlParser& urls, const std::string& line) {
  if (!core::utf8::is_valid(deeplink::decode_query_value(line))) std::abort();
  auto normalised = urls.normalise(line);
  if (!normalised) return;
  const deeplink::DeepLinkParts parts = deeplink::read_deep_link_parts(*normalised);
  if (parts.action.find_first_of("/?ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) std::abort();
  for (const auto& [key, value] : parts.query) {
    if (!core::utf8::is_valid(value)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static LinkRoad road;
  std::vector<std::string> arguments{"/bin/tarnwick"};
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    arguments.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  for (std::size_t i = 1; i < arguments.size(); ++i) check_parts(*road.services.urls, arguments[i]);

  auto app = road.handle();
  road.plugin->receive_launch(app, arguments);
  road.backend->drain();
  // Sign-in tasks report back through the main thread; let them finish so no input outlives its run.
  road.services.runtime->wait_idle();
  road.backend->drain();
  session::clear_record_armed();
  return 0;
}
