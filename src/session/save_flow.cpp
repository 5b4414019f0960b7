// Saving a capture as a guide, one step after another: begin (pending save to saving), wait for the
// uploads still running, collect the uploaded steps, create the guide, and end (a reset of our own
// capture, or back to pending save after a failure). The state is touched only through the
// Recorder's save steps (save_steps.h), each under its lock; the waits, the requests, the windows and
// the events happen without it.

#include "session/save_flow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "api/backend_client.h"
#include "auth/token_refresh.h"
#include "geometry/displays.h"
#include "session/backend_services.h"
#include "session/guide_request_values.h"
#include "session/recorder.h"
#include "session/state_publication.h"
#include "system/http_address.h"
#include "system/url_opener.h"

namespace tarnwick::session {

namespace {

using SaveAnswer = core::Result<std::string>;

class GuideSave {
 public:
  GuideSave(Recorder& recorder, const BackendServices& backend, const GuideChoices& choices, SavingCapture capture)
      : m_recorder(recorder), m_backend(backend), m_choices(choices), m_capture(std::move(capture)) {}

  SaveAnswer run() {
    if (!wait_for_uploads()) return core::Error(capture_discarded_text);
    UploadedActions uploaded = m_recorder.collect_uploaded(m_capture.session_id);
    if (!uploaded.ours) return core::Error(capture_discarded_text);
    if (uploaded.actions.empty()) return give_up(uploaded.rejected ? session_rejected_text : nothing_uploaded_text);
    return create_guide(std::move(uploaded.actions));
  }

 private:
  // Up to the limit, looking again after every upload result and at least every poll interval. False
  // when the capture was discarded meanwhile.
  bool wait_for_uploads() {
    core::Clock& clock = m_recorder.clock();
    UploadsChanged& changed = m_recorder.uploads_changed();
    const core::MonotonicInstant deadline = clock.now() + upload_wait_limit;
    for (;;) {
      const std::uint64_t seen = changed.generation();
      const UploadsLook look = m_recorder.look_at_uploads(m_capture.session_id);
      if (!look.ours) return false;
      const core::MonotonicInstant now = clock.now();
      if (look.pending == 0 || now >= deadline) return true;
      changed.wait(clock, seen, std::min<core::Duration>(upload_poll_interval, deadline - now));
    }
  }

  // Nothing uploaded: the capture goes, and the user hears why.
  SaveAnswer give_up(const char* message) {
    if (!m_recorder.reset_if_current(m_capture.session_id)) return core::Error(capture_discarded_text);
    (void)emit_error(m_recorder.app(), message);  // the answer carries it too
    return core::Error(message);
  }

  SaveAnswer create_guide(std::vector<api::GuideAction> actions) {
    const CaptureServices& services = m_recorder.services();
    auto region = geometry::resolve_capture_region(*services.displays, *services.windows, m_capture.target);
    if (!region) return fail(region.error().message);
    const std::optional<std::string> token = auth::valid_id_token(m_backend.account);
    if (!token) return fail(not_signed_in_code);
    auto created = m_backend.backend.create_guide(
        *token, guide_request_values(m_capture.session_id, m_choices, std::move(actions), *region));
    if (!created) return fail(api::is_unauthorized(created.error()) ? session_rejected_text : created.error().message);
    return created_guide(std::move(*created));
  }

  // A failure returns the capture to "pending save" for another try.
  SaveAnswer fail(std::string message) {
    if (!m_recorder.return_to_pending_save(m_capture.session_id)) return core::Error(capture_discarded_text);
    return core::Error(std::move(message));
  }

  SaveAnswer created_guide(std::string address) {
    // The guide exists whatever happened to the capture meanwhile; only our own capture is reset.
    (void)m_recorder.reset_if_current(m_capture.session_id);
    (void)m_recorder.app().emit(guide_created_event, address);  // the answer carries the address too
    // Only web addresses are handed to the browser: the address comes from the back end.
    if (system::http_scheme_of(address)) (void)m_backend.url_opener.open(address);  // the page can open it too
    return address;
  }

  Recorder& m_recorder;
  const BackendServices& m_backend;
  const GuideChoices& m_choices;
  const SavingCapture m_capture;
};

}  // namespace

SaveAnswer Recorder::save(const BackendServices& services, const GuideChoices& choices) {
  // Only a pending save with a capture is saved; anything else is answered before the phase moves.
  auto capture = begin_save();
  if (!capture) return core::Error(nothing_to_save_text);
  return GuideSave(*this, services, choices, std::move(*capture)).run();
}

}  // namespace tarnwick::session
