#pragma once
// Turns a display server's time stamps (milliseconds of a clock of its own, 32 bits that wrap every 49.7
// days) into instants of our monotonic clock, so that an event read late is still judged by when it
// happened. The server's clock is learnt from round trips, each a stamp the server gave between two of
// our readings; every sample narrows where the server's clock can stand against ours, and a sample that
// contradicts the others (a clock jumped or drifted) starts afresh. A plain value for one thread.

#include <cstdint>
#include <optional>

#include "core/clock.h"

namespace tarnwick::system {

class ServerTimeMapping {
 public:
  // The server stamped `server_time` after our clock read `sent` and before it read `received`.
  void add_sample(std::uint32_t server_time, core::MonotonicInstant sent, core::MonotonicInstant received);

  // When the latest sample's round trip ended; none before the first.
  std::optional<core::MonotonicInstant> sampled_at() const;

  // The instant at which the server's clock read `server_time` (within 24 days of the latest sample),
  // but never after `read_at`, when the stamp reached us; `read_at` itself before any sample.
  core::MonotonicInstant instant_of(std::uint32_t server_time, core::MonotonicInstant read_at) const;

 private:
  // The instants between which the server's clock turned to `server_time`.
  struct Window {
    std::uint32_t server_time = 0;
    core::MonotonicInstant earliest;
    core::MonotonicInstant latest;
    core::MonotonicInstant sampled_at;
  };
  std::optional<Window> m_window;
};

}  // namespace tarnwick::system
