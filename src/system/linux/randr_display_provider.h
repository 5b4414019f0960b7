#pragma once
// Displays from the RandR monitor list, with bounds in global points (primary top-left origin).
// Thread-safe: each calling thread uses its own X connection. No display server is an error.

#include <memory>

#include "system/display_provider.h"
#include "system/linux/x11_thread_connections.h"

namespace tarnwick::system::linux_impl {

class RandrDisplayProvider final : public DisplayProvider {
 public:
  core::Result<std::vector<DisplayDescription>> list_displays() override;

 private:
  ThreadConnections m_connections;
};

}  // namespace tarnwick::system::linux_impl
