#pragma once
// The one capture session object of the process: the phase of the capture, its target, the steps
// recorded so far with one upload slot each, and the timing marks that decide which clicks still
// count. Shared by reference count between setup, the capture worker, the upload tasks and the save
// flow; any thread. One small lock guards the whole state and is held only while a transition runs;
// the transitions are plain functions of the state (recorder_transitions.h, click_admission.h,
// upload_outcome.h, save_steps.h) that answer the effects to carry out, and the presenter
// (recorder_presenter.h) carries those out after the lock is let go. Before it lets go, each operation
// checks the invariants (one upload slot per step, `steps[i].index == i`, a session id and a target
// exactly while a capture exists); a broken invariant is a fault and panics.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "core/clock.h"
#include "core/result.h"
#include "framework/app_handle.h"
#include "geometry/capture_target.h"
#include "listener/click_event.h"
#include "overlay/overlays.h"
#include "session/backend_services.h"
#include "session/capture_services.h"
#include "session/click_admission.h"
#include "session/guide_request_values.h"
#include "session/recorder_effects.h"
#include "session/recorder_presenter.h"
#include "session/recorder_snapshot.h"
#include "session/recorder_state.h"
#include "session/save_steps.h"
#include "session/uploads_changed.h"
#include "system/screen_capture.h"

namespace tarnwick::session {

class Recorder {
 public:
  // `overlays` carry the application: the Recorder's way to its windows, events and tray, and the
  // countdown's and the border's.
  Recorder(CaptureServices services, overlay::Overlays overlays);
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // A copy of the visible state, texts included.
  RecorderSnapshot snapshot() const;
  // Ignores clicks stamped earlier than `milliseconds` from now; never moves the mark earlier and
  // looks at nothing else (the phase included). Publishes nothing.
  void hold_off(std::uint64_t milliseconds);

  // Begins a capture of `target` when idle: signed in, both permissions, a working click monitor, the
  // target resolvable, no capture running, checked in that order. Then switches browsers'
  // accessibility on, hides the main window, opens the countdown over the area, leaves the border
  // request and publishes.
  core::Result<void> start(const geometry::CaptureTarget& target);

  // Recording to paused; publishes in every case.
  void pause();
  // Paused to recording with a hold-off of 500 ms from now; publishes in every case.
  void resume();
  // Pending save back to recording with a hold-off of 500 ms; hides the main window and shows the
  // border. Does nothing at all in another phase.
  void cancel_save();
  // Recording or paused: to pending save when there are steps ("app:save-requested"), else the capture
  // is discarded with "Nothing was captured — no steps recorded.". Does nothing in another phase.
  void request_save();
  // Any phase to idle: the state is cleared, the overlays close, browsers' accessibility goes back.
  void reset();
  // For the program's end, in any phase: puts back the desktop's accessibility setting, which would
  // outlive the process. Nothing else changes.
  void put_back_desktop_accessibility();

  // The capture worker's first look at a click: admitted when the phase lets it through, the hold-off
  // has passed, it is no repeat of the last step's click, and a capture exists.
  std::optional<ClickAdmission> admit_click(const listener::ClickEvent& click) const;
  // The second look: appends the step (with an empty upload slot, one more pending upload and the
  // click as the last one) only while the phase still lets the click through and the capture and the
  // number of steps are those of the first look. Answers the new number of steps.
  std::optional<std::uint64_t> append_step(const ClickAdmission& admission, const listener::ClickEvent& click,
                                           std::string description);

  // One step's upload outcome (upload_step.h): while the capture `session_id` still exists, fills the
  // slot `index` (or leaves it empty), counts one pending upload down and remembers a refusal; then
  // wakes the save flow and sends "app:uploads". A result for another capture changes nothing.
  void record_upload(const std::string& session_id, std::uint64_t index, std::optional<UploadedStep> step,
                     bool rejected);
  // Saves the pending capture as a guide (save_flow.cpp) and answers its address or the error text.
  core::Result<std::string> save(const BackendServices& services, const GuideChoices& choices);

  // Shows the current state in the tray (menu, picture, title) and sends it as "app:state". Takes its
  // own snapshot, so it never shows an older state than the one it was called after; a publication
  // that loses the race to a newer one is dropped instead of overwriting it.
  void publish_state();
  // The state as last shown by a publication ("app:state"'s payload), or the idle state from before
  // the first one: what a page that starts listening is told, so that it never goes back behind a
  // publication it has already heard.
  core::json::Value shown_state() const;

  // The save flow's steps (save_flow.cpp), each a transition of save_steps.h under the lock.
  std::optional<SavingCapture> begin_save();
  UploadsLook look_at_uploads(const std::string& session_id) const;
  UploadedActions collect_uploaded(const std::string& session_id) const;
  // False, and nothing done, when the capture is no longer ours or no longer saving.
  bool return_to_pending_save(const std::string& session_id);
  // `reset` for the capture `session_id` only: false, and nothing done, when another (or no) capture
  // is there now.
  bool reset_if_current(const std::string& session_id);
  // Raised after every recorded upload result; the save flow waits on it.
  UploadsChanged& uploads_changed() { return m_uploads_changed; }

  const framework::AppHandle& app() const { return m_overlays.app; }
  const CaptureServices& services() const { return m_services; }
  const overlay::Overlays& overlays() const { return m_overlays; }
  core::Clock& clock() const { return *m_services.clock; }

 private:
  // Runs `work` on the state under the lock and checks the invariants afterwards. `work` must only
  // read and write fields: no call that can block, publish or take another lock (the one exception,
  // `record_armed`, is the start's).
  template <typename Work>
  auto with_state(Work&& work) -> std::invoke_result_t<Work&, RecorderState&> {
    std::lock_guard lock(m_mutex);
    if constexpr (std::is_void_v<std::invoke_result_t<Work&, RecorderState&>>) {
      work(m_state);
      check_invariants(m_state);
    } else {
      auto answer = work(m_state);
      check_invariants(m_state);
      return answer;
    }
  }
  // Runs `read` on the state under the lock; `read` must only read fields.
  template <typename Read>
  auto read_state(Read&& read) const -> std::invoke_result_t<Read&, const RecorderState&> {
    std::lock_guard lock(m_mutex);
    return read(m_state);
  }
  // Runs the transition `step` under the lock, then carries out its effects without it. Answers
  // whether the state changed.
  template <typename Step>
  bool apply(Step&& step) {
    Transition transition = with_state(std::forward<Step>(step));
    m_presenter.carry_out(transition.effects);
    return transition.changed;
  }
  // `apply` of a transition that takes the instant it runs at, read just before the lock.
  template <typename Step>
  bool apply_now(Step&& step) {
    const core::MonotonicInstant now = clock().now();
    return apply([&](RecorderState& state) { return step(state, now); });
  }
  static void check_invariants(const RecorderState& state);

  // A snapshot with the number that orders it among publications, taken under one holding of the lock.
  std::pair<RecorderSnapshot, std::uint64_t> snapshot_for_publication();
  // Claims the right to show the publication numbered `sequence` with `payload`; false when a newer
  // one is shown.
  bool claim_publication(std::uint64_t sequence, const core::json::Value& payload);

  // First, so that it goes last: the application's last release lets the main thread end the
  // program, which must find the rest of the Recorder gone.
  const overlay::Overlays m_overlays;
  const CaptureServices m_services;
  mutable std::mutex m_mutex;
  RecorderState m_state;             // Guarded by m_mutex.
  std::uint64_t m_publications = 0;  // Guarded by m_mutex: numbers snapshots taken for publication.
  mutable std::mutex m_shown_mutex;
  std::uint64_t m_shown_publication = 0;  // Guarded by m_shown_mutex.
  core::json::Value m_shown_payload;      // Guarded by m_shown_mutex: the claimed publication's payload.
  UploadsChanged m_uploads_changed;       // raised after every recorded upload result
  RecorderPresenter m_presenter;          // after what it refers to
};

}  // namespace tarnwick::session
