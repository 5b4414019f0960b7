#include "session/guide_request_values.h"

#include <cmath>

namespace tarnwick::session {

api::GuideRequest guide_request_values(std::string session_id, const GuideChoices& choices,
                                       std::vector<api::GuideAction> actions, const geometry::CaptureRegion& region) {
  api::GuideRequest request;
  request.id = std::move(session_id);
  request.title = choices.title;
  request.isPublic = choices.is_public;
  request.teamAccess = choices.team_access;
  request.actions = std::move(actions);
  // std::round takes halves away from zero and keeps a value that is not finite (written as null).
  request.totalW = std::round(region.rect.w);
  request.totalH = std::round(region.rect.h);
  request.devicePixelRatio = region.scale;
  return request;
}

}  // namespace tarnwick::session
