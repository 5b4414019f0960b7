#pragma once
// The program's built-in configuration: identity and version, the main window, the build, packaging
// and security settings and the deep-link and updater plugins' settings. Constants assembled into
// records (the version and the updater's settings from release_settings.h); nothing is read at run
// time. Any thread.

#include "framework/app_context.h"
#include "framework/window_settings.h"

namespace tarnwick::config {

inline constexpr const char* product_name = "Tarnwick Desktop";
inline constexpr const char* identifier = "com.tarnwick.desktop";
inline constexpr const char* dev_server_url = "http://localhost:1420/";

framework::WindowSettings main_window_settings();
framework::AppConfiguration app_configuration();
// Panics if the built-in version text ever stopped parsing.
framework::PackageDetails package_details();

}  // namespace tarnwick::config
