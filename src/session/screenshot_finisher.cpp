#include "session/screenshot_finisher.h"

#include <utility>

namespace tarnwick::session {

ScreenshotFinisher::ScreenshotFinisher() {
  auto started = core::spawn_thread("capture-frames", [this] { run(); });
  // Without the thread the frames are finished where they are handed over: slower, but the same.
  if (started) m_thread = std::move(*started);
}

ScreenshotFinisher::~ScreenshotFinisher() {
  {
    std::lock_guard guard(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) (void)m_thread.join();
}

std::future<core::Result<system::RgbaImage>> ScreenshotFinisher::finish(
    std::unique_ptr<system::GrabbedScreen> grabbed) {
  Job job([grabbed = std::shared_ptr<system::GrabbedScreen>(std::move(grabbed))] { return grabbed->finish(); });
  auto finished = job.get_future();
  if (!m_thread.joinable()) {
    job();
    return finished;
  }
  {
    std::lock_guard guard(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
  return finished;
}

void ScreenshotFinisher::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
      if (m_jobs.empty()) return;  // stopping, and everything handed over is done
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    job();  // an exception inside reaches the caller through the future
  }
}

}  // namespace tarnwick::session
