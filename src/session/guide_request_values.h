#pragma once
// The values of the guide the save flow asks the back end to create: the capture's id, the user's
// title and access choices unchanged, the uploaded steps, and the captured area's size in whole points
// (halves rounded away from zero) with its pixel density. Pure; any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "api/guide_request.h"
#include "geometry/displays.h"

namespace tarnwick::session {

struct GuideChoices {
  std::string title;
  bool is_public = false;
  std::int64_t team_access = 0;  // sent as given, even outside 0, 10 and 20
};

api::GuideRequest guide_request_values(std::string session_id, const GuideChoices& choices,
                                       std::vector<api::GuideAction> actions, const geometry::CaptureRegion& region);

}  // namespace tarnwick::session
