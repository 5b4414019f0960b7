#include "session/recorder_presenter.h"

#include <cstdint>
#include <utility>

#include "description/app_accessibility.h"
#include "overlay/border.h"
#include "overlay/countdown.h"
#include "overlay/window_switching.h"
#include "session/browser_activation.h"
#include "session/recorder.h"
#include "session/state_publication.h"
#include "session/upload_step.h"
#include "system/accessibility.h"
#include "system/screen_capture.h"

namespace tarnwick::session {

namespace {

template <typename... Handlers>
struct EffectHandlers : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
EffectHandlers(Handlers...) -> EffectHandlers<Handlers...>;

}  // namespace

RecorderPresenter::RecorderPresenter(Recorder& recorder, const CaptureServices& services,
                                     const overlay::Overlays& overlays)
    : m_recorder(recorder), m_services(services), m_overlays(overlays) {}

RecorderPresenter::~RecorderPresenter() = default;

void RecorderPresenter::carry_out(const std::vector<Effect>& effects) {
  for (const Effect& effect : effects) carry_out_one(effect);
}

void RecorderPresenter::carry_out_one(const Effect& effect) {
  std::visit(
      EffectHandlers{
          [&](const effect::ShowMainWindow&) { overlay::show_main_window(m_overlays.app); },
          [&](const effect::HideMainShowBorder&) { overlay::hide_main_show_border(m_overlays.app); },
          [&](const effect::CloseOverlays&) {
            overlay::hide_border(m_overlays.app);
            overlay::hide_countdown(m_overlays);
          },
          [&](const effect::PrepareAccessibility&) {
            if (m_services.accessibility) m_services.accessibility->prepare();
          },
          [&](const effect::SwitchBrowsersOn&) {
            if (m_services.app_accessibility && m_services.windows)
              activate_running_browsers(*m_services.windows, *m_services.app_accessibility);
          },
          [&](const effect::SwitchAccessibilityBack&) {
            if (m_services.app_accessibility) m_services.app_accessibility->deactivate_app_accessibility();
          },
          [&](const effect::KeepWindowContents&) { keep_window_contents(); },
          [&](const effect::ReleaseWindowContents&) { release_window_contents(); },
          [&](const effect::OpenCountdown& open) { overlay::open_countdown(m_overlays, open.target, open.region); },
          [&](const effect::HoldOff& hold) { m_recorder.hold_off(hold.milliseconds); },
          [&](const effect::PublishState&) { m_recorder.publish_state(); },
          [&](const effect::EmitSaveRequested&) {
            (void)m_overlays.app.emit(save_requested_event, nullptr);  // a page that misses it still sees the phase
          },
          [&](const effect::EmitError& error) {
            (void)emit_error(m_overlays.app, error.message);  // no page to tell: nothing else to do
          },
          [&](const effect::AnnounceUploadResult&) {
            m_recorder.uploads_changed().raise();
            // Nobody is told when the pages miss this one.
            (void)m_overlays.app.emit(uploads_event, static_cast<std::uint64_t>(m_recorder.snapshot().pending_uploads));
          },
      },
      effect);
}

void RecorderPresenter::keep_window_contents() {
  if (!m_services.capture) return;
  auto kept = m_services.capture->keep_window_contents();
  if (!kept) return;
  std::unique_ptr<system::KeptWindowContents> earlier;
  {
    std::lock_guard guard(m_kept_mutex);
    earlier = std::exchange(m_kept_contents, std::move(*kept));
  }
  // `earlier` lets go here, outside the lock: that talks to the server.
}

void RecorderPresenter::release_window_contents() {
  std::unique_ptr<system::KeptWindowContents> kept;
  {
    std::lock_guard guard(m_kept_mutex);
    kept = std::move(m_kept_contents);
  }
}

}  // namespace tarnwick::session
