#pragma once
// The services through which the upload tasks and the save flow reach the back end and the user's
// browser. Setup makes them once for the program's life; the runtime waits for its tasks before it
// goes, so every reference outlives every task.

namespace tarnwick::auth {
class Account;
}
namespace tarnwick::api {
class BackendClient;
}
namespace tarnwick::core {
class Runtime;
}
namespace tarnwick::system {
class UrlOpener;
}

namespace tarnwick::session {

struct BackendServices {
  auth::Account& account;         // identity tokens
  api::BackendClient& backend;    // the upload and guide-creation requests
  core::Runtime& runtime;         // its blocking pool encodes the screenshots
  system::UrlOpener& url_opener;  // opens the created guide in the browser
};

}  // namespace tarnwick::session
