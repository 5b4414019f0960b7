#pragma once
// One instance per user through a Unix socket in $XDG_RUNTIME_DIR named after the identifier. The
// instance listens on its own thread; a later launch connects, checks that the listener runs as the same
// user, sends its arguments and working directory and waits for the acknowledgement. Both ends check
// the peer's user id (SO_PEERCRED); a socket left by a crashed instance is taken over. Claims are
// serialised by a lock file, so two launches at once cannot both lead. Failures are values.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/plugins/single_instance/single_instance_backend.h"
#include "system/environment.h"

namespace tarnwick::framework::linux_impl {

struct UnixSocketInstanceOptions {
  std::string runtime_directory;  // where the socket lives; empty: $XDG_RUNTIME_DIR
  std::uint32_t trusted_uid;      // the only user a peer may run as
};

// The options for this process: $XDG_RUNTIME_DIR and the effective user id.
UnixSocketInstanceOptions default_instance_options(const system::Environment& environment);

class UnixSocketSingleInstance final : public SingleInstanceBackend {
 public:
  explicit UnixSocketSingleInstance(UnixSocketInstanceOptions options);

  core::Result<InstanceClaim> claim(const std::string& identifier, const LaunchRequest& own_launch,
                                    SecondLaunchHandler on_second_launch) override;

  // The socket's path for `identifier`.
  core::Result<std::string> socket_path(const std::string& identifier) const;

 private:
  UnixSocketInstanceOptions m_options;
};

// The hand-over message: the working directory, then each argument, each as a 32-bit little-endian
// length and its bytes, after a 32-bit count of arguments. Exposed for tests of malformed input.
std::string encode_launch(const LaunchRequest& launch);
core::Result<LaunchRequest> decode_launch(const std::string& bytes);

}  // namespace tarnwick::framework::linux_impl
