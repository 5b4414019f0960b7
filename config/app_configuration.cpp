#include "config/app_configuration.h"

#include "config/release_settings.h"
#include "core/panic.h"

namespace tarnwick::config {

framework::WindowSettings main_window_settings() {
  framework::WindowSettings settings;
  settings.label = "main";
  settings.url = "index.html";
  settings.title = product_name;
  settings.width = 404;
  settings.height = 668;
  settings.center = true;
  settings.resizable = false;
  settings.maximizable = false;
  settings.hidden_title = true;
  settings.title_bar_style = framework::TitleBarStyle::Overlay;
  settings.background_color = framework::Rgba{15, 13, 22, 255};
  return settings;
}

framework::AppConfiguration app_configuration() {
  const ReleaseSettings release = release_settings();
  framework::AppConfiguration config;
  config.product_name = product_name;
  config.version = release.version;
  config.identifier = identifier;
  config.windows = {main_window_settings()};

  // Only development builds would load pages from the development server; this program serves the
  // embedded assets always.
  config.build.dev_url = dev_server_url;
  config.build.frontend_dist = "../dist";

  config.bundle.active = true;
  config.bundle.targets = "all";
  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};

  config.plugins = core::json::Value::object();
  config.plugins["deep-link"] = {{"desktop", {{"schemes", {"tarnwick"}}}}};
  config.plugins["updater"] = {{"endpoints", {release.update_endpoint}}, {"pubkey", release.update_public_key}};

  config.macos_private_api = true;
  config.with_global_page_api = false;
  config.security = framework::SecuritySettings{};  // no policy, no prototype freezing, plain pattern
  return config;
}

framework::PackageDetails package_details() {
  auto version = framework::SemanticVersion::parse(release_settings().version);
  if (!version) core::panic("the built-in version does not parse: " + version.error().message);
  return framework::PackageDetails{product_name, *version, "Tarnwick",
                                   "Tarnwick \u2014 capture any workflow and turn it into a step-by-step guide",
                                   "tarnwick-desktop"};
}

}  // namespace tarnwick::config
