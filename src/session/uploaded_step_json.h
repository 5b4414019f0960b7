#pragma once
// What the guide says about each uploaded step: a filled upload slot becomes one guide action, an
// empty slot (upload pending or failed) none. Pure; any thread.

#include <optional>

#include "api/guide_request.h"
#include "session/recorder_state.h"

namespace tarnwick::session {

std::optional<api::GuideAction> uploaded_step_json(const std::optional<UploadedStep>& slot);

}  // namespace tarnwick::session
