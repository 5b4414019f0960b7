#pragma once
// The setup step: once, on the main thread, when the loop is ready and the main window exists. It
// records the version, loads the stored session, listens for deep links, reads the settings, creates
// the Recorder with the click channel, the click monitor and the capture worker, makes the one back-end
// client, and builds the tray icon. Fails only when the tray menu or icon cannot be made (the framework treats that as
// fatal).

#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/result.h"
#include "core/runtime.h"
#include "framework/app_handle.h"
#include "framework/plugins/deep_link/deep_link.h"
#include "session/background_uploads.h"
#include "session/capture_worker.h"
#include "system/services.h"

namespace tarnwick::auth {
class Account;
}

namespace tarnwick::app {

struct SetupServices {
  system::Services system;
  core::Clock* clock = nullptr;  // never null
  std::shared_ptr<auth::Account> account;
  std::shared_ptr<core::Runtime> runtime;
  std::shared_ptr<framework::DeepLinkPlugin> deep_links;  // absent in tests without the plugin
  // How a recorded step's screenshot leaves the worker: the upload task, started without waiting, over
  // the back end that setup makes. Unset, steps are recorded and never uploaded.
  std::function<session::StartUpload(session::BackendLinks)> make_start_upload;
};

core::Result<void> setup(framework::AppHandle& app, const SetupServices& services);

}  // namespace tarnwick::app
