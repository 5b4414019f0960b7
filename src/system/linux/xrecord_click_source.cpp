#include "system/linux/xrecord_click_source.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>

#include "core/clock.h"
#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"
#include "system/linux/x11_monitors.h"
#include "system/linux/x11_server_clock.h"
#include "system/server_time_mapping.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

namespace tarnwick::system::linux_impl {

constexpr unsigned char left_button = 1;
// How often the server's clock is sampled again, so that drift or a jump of either clock is soon made
// good and stamps stay well within the server clock's wrap of our latest sample.
constexpr std::chrono::seconds server_clock_refresh{10};

struct XRecordClickSource::Recording {
  DisplayPtr control;
  DisplayPtr data;
  XRecordContext context = 0;
  ClickSource::Handler handler;
  // On the control connection; none where the window for it could not be made: presses are then
  // stamped when read.
  std::unique_ptr<X11ServerClock> server_clock;
  ServerTimeMapping time_mapping;

  Recording() = default;
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
  ~Recording() {
    server_clock.reset();
    if (!context) return;
    XErrorTrap trap(control.get());
    XRecordDisableContext(control.get(), context);
    XRecordFreeContext(control.get(), context);
    XSync(control.get(), False);
  }

  // Called by XRecordProcessReplies on the recording thread; never lets an exception into Xlib.
  static void intercept(XPointer closure, XRecordInterceptData* intercepted) noexcept {
    auto* self = reinterpret_cast<Recording*>(closure);
    if (intercepted->category == XRecordFromServer && intercepted->data) {
      const auto* event = reinterpret_cast<const xEvent*>(intercepted->data);
      if ((event->u.u.type & 0x7f) == ButtonPress && event->u.u.detail == left_button) {
        const double root_x = event->u.keyButtonPointer.rootX;
        const double root_y = event->u.keyButtonPointer.rootY;
        const std::uint32_t server_time = event->u.keyButtonPointer.time;
        try {
          // The layout is read per press: displays may have been rearranged since the last one.
          const ScreenLayout layout = read_layout(self->control.get());
          self->handler(ClickPress{layout.to_points(root_x, root_y), self->age_of(server_time)});
        } catch (...) {
          // A press that cannot be delivered is dropped; the recording goes on.
        }
      }
    }
    XRecordFreeData(intercepted);
  }

  // How long ago the server stamped a press `server_time`; zero without a sample.
  core::Duration age_of(std::uint32_t server_time) const {
    const core::MonotonicInstant now = core::system_clock().now();
    return now - time_mapping.instant_of(server_time, now);
  }

  // Samples the server's clock again once the latest sample is `server_clock_refresh` old; answers how
  // long until the next one is due.
  std::chrono::milliseconds refresh_server_clock() {
    if (!server_clock) return std::chrono::milliseconds(-1);
    const core::MonotonicInstant now = core::system_clock().now();
    const auto sampled = time_mapping.sampled_at();
    if (!sampled || now - *sampled >= server_clock_refresh) {
      // A sample that fails leaves the mapping as it was; the next refresh tries again.
      (void)server_clock->sample(time_mapping);
      return server_clock_refresh;
    }
    return std::chrono::ceil<std::chrono::milliseconds>(server_clock_refresh - (now - *sampled));
  }
};

namespace {

core::Result<std::unique_ptr<XRecordClickSource::Recording>> open_recording(ClickSource::Handler handler) {
  auto recording = std::make_unique<XRecordClickSource::Recording>();
  recording->handler = std::move(handler);
  recording->control = open_display();
  recording->data = open_display();
  if (!recording->control || !recording->data)
    return core::Error("cannot open the X display", core::ErrorCode::Unavailable);
  Display* control = recording->control.get();
  int major = 0;
  int minor = 0;
  if (!XRecordQueryVersion(control, &major, &minor))
    return core::Error("the X server lacks the RECORD extension", core::ErrorCode::Unavailable);
  // Presses are stamped from the server's clock, sampled now and again from the pump.
  if (auto server_clock = X11ServerClock::create(control)) {
    recording->server_clock = std::move(*server_clock);
    (void)recording->refresh_server_clock();
  }

  XErrorTrap trap(control);
  XFreePtr<XRecordRange> range(XRecordAllocRange());
  if (!range) return core::Error("XRecordAllocRange failed");
  range->device_events.first = ButtonPress;
  range->device_events.last = ButtonPress;
  XRecordClientSpec clients = XRecordAllClients;
  XRecordRange* ranges[] = {range.get()};
  recording->context = XRecordCreateContext(control, 0, &clients, 1, ranges, 1);
  if (auto checked = trap.check("XRecordCreateContext"); !checked) return checked.error();
  if (!recording->context) return core::Error("XRecordCreateContext failed");

  // The data connection's reply never ends while the context is enabled, so no round trip on it here;
  // its errors surface in the pump.
  if (!XRecordEnableContextAsync(recording->data.get(), recording->context, &XRecordClickSource::Recording::intercept,
                                 reinterpret_cast<XPointer>(recording.get())))
    return core::Error("XRecordEnableContextAsync failed");
  XFlush(recording->data.get());
  return recording;
}

// Pumps the data connection until a byte arrives on `stop_fd`.
void pump(XRecordClickSource::Recording& recording, int stop_fd) {
  Display* data = recording.data.get();
  XErrorTrap trap(data, XErrorTrap::SyncOnExit::No);
  pollfd fds[2] = {{ConnectionNumber(data), POLLIN, 0}, {stop_fd, POLLIN, 0}};
  for (;;) {
    XRecordProcessReplies(data);
    if (trap.failed()) return;  // the server refused the recording; nothing more will come
    const std::chrono::milliseconds next_sample = recording.refresh_server_clock();
    fds[0].revents = 0;
    fds[1].revents = 0;
    const int ready = poll(fds, 2, static_cast<int>(next_sample.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) return;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;  // the server went away
  }
}

}  // namespace

XRecordClickSource::~XRecordClickSource() {
  if (m_stop_pipe[1] >= 0) {
    const char byte = 1;
    // Nothing to do if the write fails: the pipe is ours and empty, so it cannot.
    (void)!write(m_stop_pipe[1], &byte, 1);
  }
  if (m_thread.joinable()) m_thread.join();
  for (int& fd : m_stop_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

core::Result<void> XRecordClickSource::start(Handler handler) {
  if (m_thread.joinable()) return core::Error("the click source is already running");
  // The context is made here so that a missing display or extension is reported to the caller.
  auto recording = open_recording(std::move(handler));
  if (!recording) return recording.error();
  if (pipe2(m_stop_pipe, O_CLOEXEC) != 0) return core::Error("cannot create the click source's stop pipe");

  // The data connection is driven from the new thread only; the control connection goes with it.
  std::shared_ptr<Recording> owned(std::move(*recording));
  const int stop_fd = m_stop_pipe[0];
  m_pumping->store(true);
  auto thread = core::spawn_thread("click-source", [owned, stop_fd, pumping = m_pumping] {
    pump(*owned, stop_fd);
    pumping->store(false);
  });
  if (!thread) {
    m_pumping->store(false);
    return thread.error();
  }
  m_thread = std::move(*thread);
  return core::ok();
}

bool XRecordClickSource::running() const { return m_pumping->load(); }

}  // namespace tarnwick::system::linux_impl
