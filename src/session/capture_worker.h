#pragma once
// The capture worker turns clicks into steps, one click at a time on its own thread ("capture-worker"):
// the Recorder decides whether a click counts, clicks on the program's own windows and outside the
// recorded area are dropped, the area is grabbed, the window under the click is found and its
// element described, the step is appended and published, and its upload is handed on. Any failure on
// a click's way drops that click and nothing else, without a trace.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/channel.h"
#include "geometry/displays.h"
#include "listener/click_event.h"
#include "session/upload_job.h"
#include "session/worker_aside.h"

namespace tarnwick::session {

class Recorder;
struct CaptureServices;

// Hands a recorded step's upload to the runtime without waiting for it.
using StartUpload = std::function<void(UploadJob job)>;

// At this many steps the capture asks to be saved.
inline constexpr std::uint64_t auto_save_step_count = 500;
inline constexpr const char* fallback_step_text = "Click here";

// The thread body: starts its second thread and prepares (below), then handles clicks until
// every sending end of the channel is gone.
void run_capture_worker(core::Receiver<listener::ClickEvent> clicks, std::shared_ptr<Recorder> recorder,
                        StartUpload start_upload);

// The worker's threads beside its own. A control that goes away when the button is let go must still
// be there when its application is asked about it, so what the look-up waits for runs side by side:
// the window walk, which names the application, beside the screenshot, and the permission probe and
// the screenshot's finishing beside both.
struct WorkerAsides {
  WorkerAside screenshot{"capture-aside"};  // finishes screenshots, asks whether accessibility is granted
  WorkerAside walk{"capture-walk"};         // walks the windows under a click
};

// Opens the calling thread's and the asides' connections to the desktop and warms the memory a
// click's screenshot of the largest display uses, with a repaint over that whole display, so that the
// first click costs what later ones do (a slow first screenshot delays the description until a
// control that goes away on release is gone). The worker's thread runs it before it takes the first
// click. Blocking; failures are left for the clicks to meet.
void prepare_capture_worker(const CaptureServices& services, WorkerAsides& asides);

// One click, start to end, its side work on `asides`. Answers whether it became a step.
bool handle_click(const std::shared_ptr<Recorder>& recorder, const listener::ClickEvent& click,
                  const StartUpload& start_upload, WorkerAsides& asides);

// The screenshot area for a region on its display, in whole points relative to the display's corner:
// the intersection's edges rounded (halves away from zero), the size taken between the rounded edges,
// so an edge on a half point never reaches past the display. None when the region overlaps its display
// by less than 2 points either way.
struct CaptureArea {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const CaptureArea&) const = default;
};
std::optional<CaptureArea> capture_area_within(const geometry::Rect& region, const geometry::Rect& display);

}  // namespace tarnwick::session
