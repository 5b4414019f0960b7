// The one way a capture begins: the checks that come before the state is touched, then the start's
// transition under the lock, then its effects.

#include "auth/account.h"
#include "geometry/displays.h"
#include "session/record_armed.h"
#include "session/recorder.h"
#include "session/recorder_transitions.h"
#include "session/session_id.h"
#include "session/start_errors.h"
#include "system/click_source.h"
#include "system/permission_probe.h"

namespace tarnwick::session {

core::Result<void> Recorder::start(const geometry::CaptureTarget& target) {
  if (!m_services.account || !m_services.account->current_session().signed_in()) return core::Error(not_signed_in);
  // Both are asked every time, so that a prompt or a probe of either is never skipped.
  const bool accessibility = m_services.permissions->accessibility_granted();
  const bool screen_recording = m_services.permissions->screen_recording_granted();
  if (!accessibility || !screen_recording) return core::Error(missing_permissions);
  // Without a working click monitor the capture would count down, show its border and record nothing.
  if (auto clicks = m_services.clicks.lock(); !clicks || !clicks->running()) return core::Error(clicks_not_recorded);
  auto region = geometry::resolve_capture_region(*m_services.displays, *m_services.windows, target);
  if (!region) return region.error();

  const core::MonotonicInstant now = clock().now();
  auto started = with_state([&](RecorderState& state) {
    auto begun = transitions::begin_capture(state, now, target, *region,
                                            [&] { return new_hyphenated_uuid(*m_services.crypto); });
    if (begun) clear_record_armed();  // its own lock, the one taken inside the state lock
    return begun;
  });
  if (!started) return started.error();
  m_presenter.carry_out(started->effects);
  return core::ok();
}

}  // namespace tarnwick::session
