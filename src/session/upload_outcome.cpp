#include "session/upload_outcome.h"

#include <utility>

namespace tarnwick::session {

Transition land_upload(RecorderState& state, const std::string& session_id, std::uint64_t index,
                       std::optional<UploadedStep> step, bool rejected) {
  // A result of a capture that was discarded, saved or replaced meanwhile changes nothing.
  if (!state.session_id || *state.session_id != session_id) return {};
  if (index < state.upload_slots.size()) state.upload_slots[index] = std::move(step);
  if (state.pending_uploads > 0) --state.pending_uploads;
  if (rejected) state.upload_rejected = true;
  // No "app:state" for a single result.
  return {true, {effect::AnnounceUploadResult{}}};
}

}  // namespace tarnwick::session
