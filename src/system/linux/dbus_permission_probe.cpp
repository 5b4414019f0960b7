#include "system/linux/dbus_permission_probe.h"

#include <optional>
#include <string>
#include <utility>

#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::system::linux_impl {
namespace {

constexpr int bus_timeout_ms = 600;
// Starting the accessibility bus launches two processes.
constexpr int bus_start_timeout_ms = 5000;

enum class StartBus { No, Yes };

// A private connection: the shared one would outlive us and belongs to whoever asked first.
GObjectPtr<GDBusConnection> open_private_connection(const std::string& address) {
  if (address.empty()) return nullptr;
  GError* raw_error = nullptr;
  GObjectPtr<GDBusConnection> connection = adopt_gobject(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  return connection;
}

bool is_open(GDBusConnection* connection) { return connection && !g_dbus_connection_is_closed(connection); }

// The accessibility bus's address; with StartBus::Yes the session bus starts the launcher when it is
// not running. Without it, a launcher that is not running makes the call fail at once.
core::Result<std::string> accessibility_bus_address(GDBusConnection* session, StartBus start) {
  GError* raw_error = nullptr;
  GVariantPtr reply(g_dbus_connection_call_sync(
      session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
      start == StartBus::Yes ? G_DBUS_CALL_FLAGS_NONE : G_DBUS_CALL_FLAGS_NO_AUTO_START,
      start == StartBus::Yes ? bus_start_timeout_ms : bus_timeout_ms, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!reply) return core::Error("the accessibility bus is not running", core::ErrorCode::Unavailable);
  const gchar* address = nullptr;
  g_variant_get(reply.get(), "(&s)", &address);
  return std::string(address ? address : "");
}

// The unique name of the connection that owns `name`, none when nobody does.
std::optional<std::string> name_owner(GDBusConnection* session, const char* name) {
  GError* raw_error = nullptr;
  GVariantPtr reply(g_dbus_connection_call_sync(
      session, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, bus_timeout_ms, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!reply) return std::nullopt;
  const gchar* owner = nullptr;
  g_variant_get(reply.get(), "(&s)", &owner);
  return std::string(owner ? owner : "");
}

// One round trip to the bus daemon itself: a kept connection is only as good as its last answer.
bool bus_answers(GDBusConnection* bus) {
  GError* raw_error = nullptr;
  GVariantPtr reply(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, bus_timeout_ms, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  return reply != nullptr;
}

}  // namespace

DbusPermissionProbe::DbusPermissionProbe(std::string session_bus_address)
    : m_session_address(std::move(session_bus_address)) {}

DbusPermissionProbe::ConnectionPtr DbusPermissionProbe::session_connection() {
  {
    std::lock_guard lock(m_mutex);
    if (is_open(m_session.get())) return retain_gobject(m_session.get());
  }
  std::string address = m_session_address;
  if (address.empty()) {
    GError* raw_error = nullptr;
    GCharPtr found(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
    GErrorPtr error(raw_error);
    if (!found) return nullptr;
    address = found.get();
  }
  ConnectionPtr opened = open_private_connection(address);
  if (!opened) return nullptr;
  ConnectionPtr closed;  // the connection it replaces, dropped after the lock is released
  {
    std::lock_guard lock(m_mutex);
    // Another thread may have connected meanwhile; either connection serves.
    if (is_open(m_session.get())) return retain_gobject(m_session.get());
    closed = std::exchange(m_session, retain_gobject(opened.get()));
    m_launcher.clear();
    m_launcher_address.clear();
  }
  return opened;
}

DbusPermissionProbe::ConnectionPtr DbusPermissionProbe::accessibility_connection(const std::string& address) {
  {
    std::lock_guard lock(m_mutex);
    if (m_accessibility_address == address && is_open(m_accessibility.get()))
      return retain_gobject(m_accessibility.get());
  }
  ConnectionPtr opened = open_private_connection(address);
  if (!opened) return nullptr;
  ConnectionPtr replaced;
  {
    std::lock_guard lock(m_mutex);
    if (m_accessibility_address == address && is_open(m_accessibility.get()))
      return retain_gobject(m_accessibility.get());
    replaced = std::exchange(m_accessibility, retain_gobject(opened.get()));
    m_accessibility_address = address;
  }
  // A connection to a bus that has moved is closed rather than left open until its last reference goes.
  if (is_open(replaced.get())) g_dbus_connection_close(replaced.get(), nullptr, nullptr, nullptr);
  return opened;
}

// The launcher answers one address for its whole life, so it is asked again only when another
// connection owns its name; who owns it the session bus daemon answers without waking the launcher.
bool DbusPermissionProbe::accessibility_granted() {
  ConnectionPtr session = session_connection();
  if (!session) return false;
  std::optional<std::string> launcher = name_owner(session.get(), "org.a11y.Bus");
  if (!launcher) return false;
  std::string address;
  {
    std::lock_guard lock(m_mutex);
    if (m_session.get() == session.get() && m_launcher == *launcher) address = m_launcher_address;
  }
  if (address.empty()) {
    auto asked = accessibility_bus_address(session.get(), StartBus::No);
    if (!asked) return false;
    address = std::move(*asked);
    std::lock_guard lock(m_mutex);
    // Unique names are unique only on one bus daemon: the pair is kept for this session connection.
    if (m_session.get() == session.get()) {
      m_launcher = *launcher;
      m_launcher_address = address;
    }
  }
  ConnectionPtr bus = accessibility_connection(address);
  return bus && bus_answers(bus.get());
}

bool DbusPermissionProbe::screen_recording_granted() {
  DisplayPtr display = open_display();
  if (!display) return false;
  XErrorTrap trap(display.get());
  ImagePtr pixel(XGetImage(display.get(), DefaultRootWindow(display.get()), 0, 0, 1, 1, AllPlanes, ZPixmap));
  return trap.check("XGetImage").has_value() && pixel != nullptr;
}

core::Result<void> DbusPermissionProbe::request_accessibility() {
  ConnectionPtr session = session_connection();
  if (!session) return core::Error("the session bus does not answer", core::ErrorCode::Unavailable);
  auto address = accessibility_bus_address(session.get(), StartBus::Yes);
  if (!address) return core::Error("the accessibility bus does not answer", core::ErrorCode::Unavailable);
  ConnectionPtr bus = accessibility_connection(*address);
  if (!bus || !bus_answers(bus.get()))
    return core::Error("the accessibility bus does not answer", core::ErrorCode::Unavailable);
  return core::ok();
}

}  // namespace tarnwick::system::linux_impl
