#include "config/app_context.h"

#include <memory>

#include "config/app_configuration.h"
#include "config/default_icon.h"
#include "config/manifests.h"
#include "config/window_capability.h"
#include "core/panic.h"

namespace tarnwick::config {

framework::AppContext build_app_context(EmbeddedAssets assets) {
  framework::AppContext context;
  context.config = app_configuration();
  context.assets = std::make_shared<const EmbeddedAssets>(std::move(assets));
  context.default_window_icon = default_window_icon();
  context.package = package_details();
  context.pattern = framework::PagePattern::Plain;

  auto manifests = manifest_table();
  auto grants = framework::resolve_grant_table(manifests, {window_capability()});
  if (!grants) core::panic("the built-in window grants do not resolve: " + grants.error().message);
  context.authority = std::make_shared<const framework::RuntimeAuthority>(std::move(manifests), std::move(*grants));
  return context;
}

}  // namespace tarnwick::config
