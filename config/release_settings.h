#pragma once
// What tells one build of the program from another: its version, and where it takes its updates from
// with the key that must have signed them. The product's values are build settings compiled into
// release_settings.cpp. A test build of the whole program links a unit of its own that defines
// `release_settings`; the linker then leaves this library's definition out, so no setting read at
// run time can ever redirect the shipped program's updates. Any thread.

#include <string>

namespace tarnwick::config {

struct ReleaseSettings {
  std::string version;            // semantic version text
  std::string update_endpoint;    // the release manifest's address (path "/latest.json")
  std::string update_public_key;  // base64 of the minisign public-key file (152 characters)
};

ReleaseSettings release_settings();

}  // namespace tarnwick::config
