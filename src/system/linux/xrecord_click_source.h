#pragma once
// Left-button presses from the X RECORD extension, seen system-wide whichever client takes them, each
// stamped with when the server saw it, on our clock. Runs its own thread ("click-source") with two
// connections of its own: one controls the record context and samples the server's clock, the other
// carries the record's data. Start fails without a display or the extension; the thread stops when the
// source is destroyed, or earlier when the server ends the recording (then `running` turns false).

#include <atomic>
#include <memory>

#include "core/thread.h"
#include "system/click_source.h"

namespace tarnwick::system::linux_impl {

class XRecordClickSource final : public ClickSource {
 public:
  XRecordClickSource() = default;
  XRecordClickSource(const XRecordClickSource&) = delete;
  XRecordClickSource& operator=(const XRecordClickSource&) = delete;
  ~XRecordClickSource() override;

  core::Result<void> start(Handler handler) override;
  bool running() const override;

  struct Recording;  // the thread's connections and context

 private:
  // Set while the pump delivers; the pump clears it when the server refuses or drops the recording.
  std::shared_ptr<std::atomic<bool>> m_pumping = std::make_shared<std::atomic<bool>>(false);
  core::Thread m_thread;
  int m_stop_pipe[2] = {-1, -1};  // writing a byte wakes the thread to stop
};

}  // namespace tarnwick::system::linux_impl
