#pragma once
// Permissions as Linux has them: accessibility is the session bus and the accessibility bus both
// answering; screen recording is the X display letting us read its pixels. Thread-safe. The two bus
// connections are kept between questions and made again when one has closed or the accessibility
// bus has moved, so a question costs two calls, each answered by a bus daemon itself; a missing
// service answers false.

#include <gio/gio.h>

#include <mutex>
#include <string>

#include "system/linux/glib_handles.h"
#include "system/permission_probe.h"

namespace tarnwick::system::linux_impl {

class DbusPermissionProbe final : public PermissionProbe {
 public:
  // Asks the session bus of the environment.
  DbusPermissionProbe() = default;
  // Asks the session bus at `session_bus_address` (a private bus in tests).
  explicit DbusPermissionProbe(std::string session_bus_address);
  DbusPermissionProbe(const DbusPermissionProbe&) = delete;
  DbusPermissionProbe& operator=(const DbusPermissionProbe&) = delete;

  bool accessibility_granted() override;
  bool screen_recording_granted() override;
  core::Result<void> request_accessibility() override;

 private:
  using ConnectionPtr = GObjectPtr<GDBusConnection>;

  // The kept connection when it is still open, else a new one; null when the bus does not answer.
  ConnectionPtr session_connection();
  ConnectionPtr accessibility_connection(const std::string& address);

  const std::string m_session_address;  // empty: the environment's session bus
  // Guards only which connections are kept: calls on a connection run without it (GDBus connections
  // are thread-safe), so a slow bus never holds up a question on another thread.
  std::mutex m_mutex;
  ConnectionPtr m_session;              // Guarded by m_mutex.
  ConnectionPtr m_accessibility;        // Guarded by m_mutex.
  std::string m_accessibility_address;  // Guarded by m_mutex; what m_accessibility is connected to.
  // The accessibility bus launcher's unique name on m_session and the address it answered.
  std::string m_launcher;          // Guarded by m_mutex.
  std::string m_launcher_address;  // Guarded by m_mutex.
};

}  // namespace tarnwick::system::linux_impl
