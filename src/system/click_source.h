#pragma once
// Left-button presses anywhere on the desktop, at their global position in points, with how long ago
// they were made where the source can tell (a busy machine may read them seconds late). The source calls the
// handler on a thread of its own; the handler must be quick and must not throw. Starting fails when the
// display server or its record extension is unavailable; a feed that stops later says so through
// `running`.

#include <functional>

#include "core/clock.h"
#include "core/result.h"
#include "system/geometry.h"

namespace tarnwick::system {

struct ClickPress {
  Point position;  // global points
  // How long before its delivery to the handler the press was made; zero when the source cannot tell.
  core::Duration age{};
};

class ClickSource {
 public:
  using Handler = std::function<void(const ClickPress&)>;

  virtual ~ClickSource() = default;

  // Starts delivering presses to `handler` until the source is destroyed. Only one start per source.
  virtual core::Result<void> start(Handler handler) = 0;
  // Whether presses are delivered now: started, and the feed has not stopped since (the display server
  // refused or dropped the recording). Any thread.
  virtual bool running() const = 0;
};

}  // namespace tarnwick::system
