// The transitions that the shell's commands, tray menu and shortcuts drive. Each changes the state
// under the lock, lets go of it, and only then touches windows, overlays, events and the tray.

#include <chrono>

#include "overlay/border.h"
#include "overlay/countdown.h"
#include "overlay/window_switching.h"
#include "platform/app_accessibility.h"
#include "session/recorder.h"
#include "session/state_publication.h"

namespace tarnwick::session {

namespace {

using namespace std::chrono_literals;

constexpr auto resume_hold_off = 500ms;

}  // namespace

void Recorder::take_overlays_down() {
  overlay::hide_border(m_app);
  overlay::hide_countdown(m_app);
}

void Recorder::pause() {
  with_state([](RecorderState& state) {
    if (state.phase == RecorderPhase::Recording) state.phase = RecorderPhase::Paused;
  });
  publish_state();
}

void Recorder::resume() {
  const core::MonotonicInstant now = clock().now();
  with_state([&](RecorderState& state) {
    if (state.phase != RecorderPhase::Paused) return;
    state.phase = RecorderPhase::Recording;
    state.hold_off_until = now + resume_hold_off;  // replaces a later mark too
  });
  publish_state();
}

void Recorder::cancel_save() {
  const core::MonotonicInstant now = clock().now();
  const bool cancelled = with_state([&](RecorderState& state) {
    if (state.phase != RecorderPhase::PendingSave) return false;
    state.phase = RecorderPhase::Recording;
    state.hold_off_until = now + resume_hold_off;
    return true;
  });
  if (!cancelled) return;
  overlay::hide_main_show_border(m_app);
  publish_state();
}

void Recorder::request_save() {
  enum class Outcome { Nothing, SaveRequested, Discarded };
  const core::MonotonicInstant now = clock().now();
  const Outcome outcome = with_state([&](RecorderState& state) {
    if (state.phase != RecorderPhase::Recording && state.phase != RecorderPhase::Paused) return Outcome::Nothing;
    if (state.steps.empty()) {
      state = RecorderState::cleared(now);
      return Outcome::Discarded;
    }
    state.phase = RecorderPhase::PendingSave;
    state.save_requested_at = now;
    // Clicks the worker first sees from now on are ignored; one already on its way still counts if
    // it came before the request.
    state.hold_off_until = now + resume_hold_off;
    return Outcome::SaveRequested;
  });
  switch (outcome) {
    case Outcome::Nothing:
      return;
    case Outcome::SaveRequested:
      overlay::show_main_window(m_app);
      (void)m_app.emit(save_requested_event, nullptr);  // a page that misses it still sees the phase
      break;
    case Outcome::Discarded:
      // Browsers' accessibility stays on here: only a reset switches it back.
      take_overlays_down();
      release_window_contents();
      overlay::show_main_window(m_app);
      (void)emit_error(m_app, nothing_captured_text);  // no page to tell: nothing else to do
      break;
  }
  publish_state();
}

void Recorder::reset() {
  const core::MonotonicInstant now = clock().now();
  with_state([&](RecorderState& state) { state = RecorderState::cleared(now); });
  take_overlays_down();
  release_window_contents();
  if (m_services.app_accessibility) m_services.app_accessibility->deactivate_app_accessibility();
  publish_state();
}

void Recorder::put_back_desktop_accessibility() {
  if (m_services.app_accessibility) m_services.app_accessibility->deactivate_app_accessibility();
}

}  // namespace tarnwick::session
