#pragma once
// Finishes the capture worker's screenshots on a thread of its own ("capture-frames"): the worker only
// grabs, before it asks about the click, and the conversion and the repaint over our overlays run
// beside the window walk and the description instead of before them. Frames are finished one at a
// time, in the order given. Owned by the thread that hands the frames over; the destructor finishes
// what it was given and joins. Where no thread can be started, frames are finished on the caller's.

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

#include "core/result.h"
#include "core/thread.h"
#include "system/screen_capture.h"

namespace tarnwick::session {

class ScreenshotFinisher {
 public:
  ScreenshotFinisher();
  ScreenshotFinisher(const ScreenshotFinisher&) = delete;
  ScreenshotFinisher& operator=(const ScreenshotFinisher&) = delete;
  ~ScreenshotFinisher();

  std::future<core::Result<system::RgbaImage>> finish(std::unique_ptr<system::GrabbedScreen> grabbed);

 private:
  using Job = std::packaged_task<core::Result<system::RgbaImage>()>;
  void run();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;   // Guarded by m_mutex.
  bool m_stopping = false;  // Guarded by m_mutex.
  core::Thread m_thread;
};

}  // namespace tarnwick::session
