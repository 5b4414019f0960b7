#include "system/linux/atspi_bus.h"

#include <atspi/atspi.h>
#include <gio/gio.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "system/linux/glib_handles.h"
#include "system/linux/x11_error_trap.h"
#include "system/linux/x11_handles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tarnwick::system::linux_impl {

namespace {

constexpr int timeout_ms = 600;

std::optional<std::string> address_from_environment() {
  const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
  if (!address || !*address) return std::nullopt;
  return std::string(address);
}

// libatspi reads the property as STRING and takes even an empty one.
std::optional<std::string> address_from_root_window(Display* display) {
  if (!display || !std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return std::nullopt;
  XErrorTrap trap(display);
  const Atom property = XInternAtom(display, "AT_SPI_BUS", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* raw = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 8192 / 4, False, XA_STRING,
                                        &type, &format, &items, &left, &raw);
  XFreePtr<unsigned char> data(raw);
  if (status != Success || !data || type != XA_STRING || format != 8) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data.get()), items);
}

// The launcher's answer, without starting it: starting the bus is the permission request's business.
std::optional<std::string> address_from_launcher() {
  GError* raw_error = nullptr;
  GObjectPtr<GDBusConnection> session = adopt_gobject(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!session) return std::nullopt;
  raw_error = nullptr;
  GVariantPtr reply(g_dbus_connection_call_sync(session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, timeout_ms, nullptr, &raw_error));
  error.reset(raw_error);
  if (!reply) return std::nullopt;
  const gchar* address = nullptr;
  g_variant_get(reply.get(), "(&s)", &address);
  return std::string(address ? address : "");
}

bool bus_answers_at(const std::string& address) {
  if (address.empty()) return false;
  GError* raw_error = nullptr;
  GObjectPtr<GDBusConnection> bus = adopt_gobject(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!bus) return false;
  g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  return true;
}

}  // namespace

AtspiBusState connect_atspi(_XDisplay* display) {
  std::optional<std::string> address = address_from_environment();
  if (!address) address = address_from_root_window(display);
  if (!address) address = address_from_launcher();
  if (!address || !bus_answers_at(*address)) return AtspiBusState::NoBus;
  // 0 is success; any other answer (2: no bus after all) leaves libatspi unusable for good.
  if (atspi_init() != 0) return AtspiBusState::Broken;
  atspi_set_timeout(timeout_ms, timeout_ms);
  return AtspiBusState::Ready;
}

}  // namespace tarnwick::system::linux_impl
