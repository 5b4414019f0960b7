#include "config/release_settings.h"

namespace tarnwick::config {

// Alone in its file: a build that links its own definition must not need anything else from here.
ReleaseSettings release_settings() { return {"3.0.4", TARNWICK_UPDATE_ENDPOINT, TARNWICK_UPDATE_PUBKEY}; }

}  // namespace tarnwick::config
