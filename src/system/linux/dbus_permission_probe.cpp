#include "system/linux/dbus_permission_probe.h"

#include <gio/gio.h>

#include <string>

#include "system/linux/glib_handles.h"
#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarnwick::system::linux_impl {
namespace {

constexpr int bus_timeout_ms = 600;

using ConnectionPtr = GObjectPtr<GDBusConnection>;

enum class StartBus { No, Yes };

// The accessibility bus's address; with StartBus::Yes the session bus starts it when it is not running.
core::Result<std::string> accessibility_bus_address(StartBus start) {
  GError* raw_error = nullptr;
  // A private connection: the shared one would outlive us and belongs to whoever asked first.
  GCharPtr session_address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!session_address) return core::Error("no session bus", core::ErrorCode::Unavailable);
  raw_error = nullptr;
  ConnectionPtr session(g_dbus_connection_new_for_address_sync(
      session_address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw_error));
  error.reset(raw_error);
  if (!session) return core::Error("the session bus does not answer", core::ErrorCode::Unavailable);

  if (start == StartBus::No) {
    raw_error = nullptr;
    GVariantPtr owner(g_dbus_connection_call_sync(session.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", "org.a11y.Bus"), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, bus_timeout_ms, nullptr, &raw_error));
    error.reset(raw_error);
    gboolean has_owner = FALSE;
    if (owner) g_variant_get(owner.get(), "(b)", &has_owner);
    if (!has_owner) return core::Error("the accessibility bus is not running", core::ErrorCode::Unavailable);
  }

  raw_error = nullptr;
  GVariantPtr reply(g_dbus_connection_call_sync(
      session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
      start == StartBus::Yes ? G_DBUS_CALL_FLAGS_NONE : G_DBUS_CALL_FLAGS_NO_AUTO_START,
      start == StartBus::Yes ? 5000 : bus_timeout_ms, nullptr, &raw_error));
  error.reset(raw_error);
  if (!reply) return core::Error("the accessibility bus does not answer", core::ErrorCode::Unavailable);
  const gchar* address = nullptr;
  g_variant_get(reply.get(), "(&s)", &address);
  return std::string(address ? address : "");
}

bool bus_answers(const std::string& address) {
  if (address.empty()) return false;
  GError* raw_error = nullptr;
  ConnectionPtr connection(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!connection) return false;
  g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
  return true;
}

}  // namespace

bool DbusPermissionProbe::accessibility_granted() {
  auto address = accessibility_bus_address(StartBus::No);
  return address && bus_answers(*address);
}

bool DbusPermissionProbe::screen_recording_granted() {
  DisplayPtr display = open_display();
  if (!display) return false;
  XErrorTrap trap(display.get());
  ImagePtr pixel(XGetImage(display.get(), DefaultRootWindow(display.get()), 0, 0, 1, 1, AllPlanes, ZPixmap));
  return trap.check("XGetImage").has_value() && pixel != nullptr;
}

core::Result<void> DbusPermissionProbe::request_accessibility() {
  auto address = accessibility_bus_address(StartBus::Yes);
  if (!address) return address.error();
  if (!bus_answers(*address)) return core::Error("the accessibility bus does not answer", core::ErrorCode::Unavailable);
  return core::ok();
}

}  // namespace tarnwick::system::linux_impl
