// The one way a capture begins.

#include <chrono>

#include "auth/account.h"
#include "overlay/countdown.h"
#include "overlay/window_switching.h"
#include "platform/displays.h"
#include "platform/permissions.h"
#include "session/browser_activation.h"
#include "session/record_armed.h"
#include "session/recorder.h"
#include "session/session_id.h"
#include "session/start_errors.h"
#include "system/accessibility.h"
#include "system/click_source.h"

namespace tarnwick::session {

namespace {

using namespace std::chrono_literals;

constexpr auto start_hold_off = 3s;
constexpr std::uint64_t start_hold_off_ms = 3000;

}  // namespace

core::Result<void> Recorder::start(const platform::CaptureTarget& target) {
  if (!m_services.account || !m_services.account->current_session().signed_in()) return core::Error(not_signed_in);
  // Both are asked every time, so that a prompt or a probe of either is never skipped.
  const bool accessibility = platform::accessibility_trusted(*m_services.permissions);
  const bool screen_recording = platform::screen_capture_allowed(*m_services.permissions);
  if (!accessibility || !screen_recording) return core::Error(missing_permissions);
  // Without a working click monitor the capture would count down, show its border and record nothing.
  if (auto clicks = m_services.clicks.lock(); !clicks || !clicks->running()) return core::Error(clicks_not_recorded);
  auto region = platform::resolve_capture_region(*m_services.displays, *m_services.windows, target);
  if (!region) return region.error();

  const core::MonotonicInstant now = clock().now();
  auto started = with_state([&](RecorderState& state) -> core::Result<void> {
    if (state.phase != RecorderPhase::Idle) return core::Error(capture_already_running);
    // Made only for a capture that begins, so a running one is reported as such whatever the random
    // source does.
    auto session_id = new_hyphenated_uuid(*m_services.crypto);
    if (!session_id) return session_id.error();
    state = RecorderState::cleared(now);
    state.phase = RecorderPhase::Recording;
    state.session_id = std::move(*session_id);
    state.target = target;
    state.hold_off_until = now + start_hold_off;
    clear_record_armed();
    return core::ok();
  });
  if (!started) return started.error();

  // The accessibility side starts up while the countdown runs, so that the first click is described
  // as fast as the later ones (a control that goes away on release is gone after a slow look-up).
  if (m_services.accessibility) m_services.accessibility->prepare();
  if (m_services.app_accessibility) activate_running_browsers(*m_services.windows, *m_services.app_accessibility);
  overlay::hide_main_show_border(m_app);
  // Kept from before the overlays appear, so that the worker can leave them out of every screenshot.
  keep_window_contents();
  overlay::open_countdown(m_app, target, *region);
  // From the end of the window work, not from the state change above.
  hold_off(start_hold_off_ms);
  publish_state();
  return core::ok();
}

}  // namespace tarnwick::session
