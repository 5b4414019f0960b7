// Saving a capture as a guide. The state lock is taken only for the reads and writes of each step;
// the waits, the requests, the windows and the events happen without it. Every look at the state
// after the flow began also checks that the capture is still the one it is saving, so a discard (or a
// new capture) meanwhile is neither revived as "pending save" nor wiped.

#include "session/save_flow.h"

#include <algorithm>

#include "api/backend_client.h"
#include "auth/token_refresh.h"
#include "platform/app_accessibility.h"
#include "platform/displays.h"
#include "session/backend_services.h"
#include "session/guide_request_values.h"
#include "session/recorder.h"
#include "session/state_publication.h"
#include "session/uploaded_step_json.h"
#include "system/http_address.h"
#include "system/url_opener.h"

namespace tarnwick::session {
core::Result<std::string> Recorder::save(const BackendServices& services, const GuideChoices& choices) {
  struct Saving {
    std::string session_id;
    platform::CaptureTarget target;
  };
  // 1. Only a pending save with a capture is saved; anything else is answered before the phase moves.
  const auto began = with_state([](RecorderState& state) -> std::optional<Saving> {
    if (state.phase != RecorderPhase::PendingSave || !state.session_id || !state.target) return std::nullopt;
    state.phase = RecorderPhase::Saving;
    return Saving{*state.session_id, *state.target};
  });
  if (!began) return core::Error(nothing_to_save_text);
  const std::string& session_id = began->session_id;
  const auto is_ours = [&](const RecorderState& state) { return state.session_id == session_id; };

  publish_state();
  take_overlays_down();

  // 2. Wait for the uploads still running, up to the limit.
  const core::MonotonicInstant deadline = clock().now() + upload_wait_limit;
  for (;;) {
    const std::uint64_t seen = m_uploads_changed.generation();
    struct Look {
      bool ours;
      std::uint64_t pending;
    };
    const Look look = with_state([&](RecorderState& state) { return Look{is_ours(state), state.pending_uploads}; });
    if (!look.ours) return core::Error(capture_discarded_text);
    const core::MonotonicInstant now = clock().now();
    if (look.pending == 0 || now >= deadline) break;
    m_uploads_changed.wait(clock(), seen, std::min<core::Duration>(upload_poll_interval, deadline - now));
  }

  // 3. The uploaded steps, in step order; the others are left out.
  struct Uploaded {
    bool ours = false;
    std::vector<api::GuideAction> actions;
    bool rejected = false;
  };
  Uploaded uploaded = with_state([&](RecorderState& state) {
    Uploaded found;
    found.ours = is_ours(state);
    if (!found.ours) return found;
    for (const auto& slot : state.upload_slots)
      if (auto action = uploaded_step_json(slot)) found.actions.push_back(std::move(*action));
    found.rejected = state.upload_rejected;
    return found;
  });
  if (!uploaded.ours) return core::Error(capture_discarded_text);
  if (uploaded.actions.empty()) {
    const char* message = uploaded.rejected ? session_rejected_text : nothing_uploaded_text;
    if (!reset_if_current(session_id)) return core::Error(capture_discarded_text);
    (void)emit_error(m_app, message);  // the answer carries it too
    return core::Error(message);
  }

  // 4. Create the guide; a failure returns the capture to "pending save" for another try.
  const auto fail = [&](std::string message) -> core::Result<std::string> {
    const bool restored = with_state([&](RecorderState& state) {
      if (!is_ours(state) || state.phase != RecorderPhase::Saving) return false;
      state.phase = RecorderPhase::PendingSave;
      return true;
    });
    if (!restored) return core::Error(capture_discarded_text);
    publish_state();
    return core::Error(std::move(message));
  };

  auto region = platform::resolve_capture_region(*m_services.displays, *m_services.windows, began->target);
  if (!region) return fail(region.error().message);
  const std::optional<std::string> token = auth::valid_id_token(services.account);
  if (!token) return fail(not_signed_in_code);
  auto created = services.backend.create_guide(
      *token, guide_request_values(session_id, choices, std::move(uploaded.actions), *region));
  if (!created) return fail(api::is_unauthorized(created.error()) ? session_rejected_text : created.error().message);

  // The guide exists whatever happened to the capture meanwhile; only our own capture is reset.
  (void)reset_if_current(session_id);
  (void)m_app.emit(guide_created_event, *created);  // the answer carries the address too
  // Only web addresses are handed to the browser: the address comes from the back end.
  if (system::http_scheme_of(*created)) (void)services.url_opener.open(*created);  // the user can open it from the page
  return std::move(*created);
}

bool Recorder::reset_if_current(const std::string& session_id) {
  const core::MonotonicInstant now = clock().now();
  const bool cleared = with_state([&](RecorderState& state) {
    if (state.session_id != session_id) return false;
    state = RecorderState::cleared(now);
    return true;
  });
  if (!cleared) return false;
  take_overlays_down();
  release_window_contents();
  if (m_services.app_accessibility) m_services.app_accessibility->deactivate_app_accessibility();
  publish_state();
  return true;
}

}  // namespace tarnwick::session
