#pragma once
// Builds the application context from the built-in configuration: the configuration record, the
// package details, the default icon, the asset table and the runtime permission authority made of the
// manifests and the grant table. Runs once, on the configuration thread; it reads no file and no
// environment. It has no error result: a built-in value that fails to build is a panic.

#include "config/embedded_assets.h"
#include "framework/app_context.h"

namespace tarnwick::config {

framework::AppContext build_app_context(EmbeddedAssets assets);

}  // namespace tarnwick::config
