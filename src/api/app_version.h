#pragma once
// `app_version`: the application's version text as the back-end requests report it, set once at start.
// Thread-safe; before it is set it reads "unknown".

#include <string>

namespace tarnwick::api {

// Only the first call takes effect; the version of a running process does not change.
void set_app_version(std::string version);
std::string app_version();

}  // namespace tarnwick::api
