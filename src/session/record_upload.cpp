// The end of every step's upload: the outcome lands in the step's slot while the capture it belongs to
// still exists, and the save flow and the pages hear of it.

#include "session/recorder.h"
#include "session/upload_step.h"

namespace tarnwick::session {

void Recorder::record_upload(const std::string& session_id, std::uint64_t index, std::optional<UploadedStep> step,
                             bool rejected) {
  const bool counted = with_state([&](RecorderState& state) {
    // A result of a capture that was discarded, saved or replaced meanwhile changes nothing.
    if (!state.session_id || *state.session_id != session_id) return false;
    if (index < state.upload_slots.size()) state.upload_slots[index] = std::move(step);
    if (state.pending_uploads > 0) --state.pending_uploads;
    if (rejected) state.upload_rejected = true;
    return true;
  });
  if (!counted) return;
  m_uploads_changed.raise();
  // No "app:state" for a single result; nobody is told when the pages miss this one.
  (void)m_app.emit(uploads_event, static_cast<std::uint64_t>(snapshot().pending_uploads));
}

}  // namespace tarnwick::session
