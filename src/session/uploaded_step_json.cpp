#include "session/uploaded_step_json.h"

namespace tarnwick::session {

std::optional<api::GuideAction> uploaded_step_json(const std::optional<UploadedStep>& slot) {
  if (!slot) return std::nullopt;
  return api::GuideAction{slot->id, slot->x, slot->y, slot->image, slot->description};
}

}  // namespace tarnwick::session
