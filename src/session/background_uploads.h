#pragma once
// The program's upload starter: each recorded step's upload runs as a task of its own on the runtime,
// over the process's one back-end client. The starter owns what the tasks work through (the runtime
// waits for its tasks before it goes, so they only borrow it). Any thread.

#include <memory>

#include "session/backend_services.h"
#include "session/capture_worker.h"

namespace tarnwick::session {

// The owners of what `BackendServices` refers to, for callers that keep it beyond one call.
struct BackendLinks {
  std::shared_ptr<auth::Account> account;
  std::shared_ptr<api::BackendClient> backend;
  std::shared_ptr<core::Runtime> runtime;
  std::shared_ptr<system::UrlOpener> url_opener;

  BackendServices services() const { return BackendServices{*account, *backend, *runtime, *url_opener}; }
};

StartUpload start_uploads_in_background(BackendLinks links);

}  // namespace tarnwick::session
