#pragma once
// The body of the `save_guide` command: saves the pending capture as a guide with the page's title and
// access choices (used unchanged) and answers the guide's web address, or the error text the page
// shows. Runs as an asynchronous task; may wait up to three minutes for uploads.

#include <memory>
#include <string>

#include "core/result.h"
#include "session/backend_services.h"
#include "session/guide_request_values.h"

namespace tarnwick::session {

class Recorder;

core::Result<std::string> save_guide(const std::shared_ptr<Recorder>& recorder, const BackendServices& services,
                                     const GuideChoices& choices);

}  // namespace tarnwick::session
