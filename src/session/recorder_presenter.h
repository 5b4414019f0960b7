#pragma once
// Carries out what the Recorder's transitions ask of the world, in the order they ask it: windows,
// overlays, events, publication, the desktop's accessibility switch and the window contents kept for
// screenshots. The Recorder owns one and calls it only after letting go of its state lock, so every
// effect runs without that lock. Any thread; window work goes to the main thread. Failures are
// dropped: the state has already changed, and a window that does not follow is no reason to undo it.

#include <memory>
#include <mutex>
#include <vector>

#include "framework/app_handle.h"
#include "overlay/overlays.h"
#include "session/capture_services.h"
#include "session/recorder_effects.h"

namespace tarnwick::system {
class KeptWindowContents;
}

namespace tarnwick::session {

class Recorder;

class RecorderPresenter {
 public:
  // `recorder` is the owner: it publishes, holds clicks off and counts the uploads left. Windows and
  // events go to the application of `overlays`.
  RecorderPresenter(Recorder& recorder, const CaptureServices& services, const overlay::Overlays& overlays);
  ~RecorderPresenter();
  RecorderPresenter(const RecorderPresenter&) = delete;
  RecorderPresenter& operator=(const RecorderPresenter&) = delete;

  void carry_out(const std::vector<Effect>& effects);

 private:
  void carry_out_one(const Effect& effect);
  // Where the server cannot keep contents the capture still runs; the border may then show in steps.
  void keep_window_contents();
  void release_window_contents();

  Recorder& m_recorder;
  const CaptureServices& m_services;
  const overlay::Overlays& m_overlays;
  std::mutex m_kept_mutex;
  std::unique_ptr<system::KeptWindowContents> m_kept_contents;  // Guarded by m_kept_mutex.
};

}  // namespace tarnwick::session
