#pragma once
// The updater plugin as the program builds it: the release endpoint and public key from the built-in
// configuration, the running version, the program's own executable as the file an update replaces,
// and the real HTTP transport.

#include <memory>
#include <string>

#include "framework/plugins/updater/updater_plugin.h"

namespace tarnwick::app {

std::shared_ptr<framework::UpdaterPlugin> make_updater_plugin(const std::string& own_executable);

}  // namespace tarnwick::app
