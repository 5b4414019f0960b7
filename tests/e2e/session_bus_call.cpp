#include "tests/e2e/session_bus_call.h"

namespace tarnwick::test {
namespace {

using system::linux_impl::GErrorPtr;

constexpr int call_timeout_ms = 10000;

}  // namespace

core::Result<system::linux_impl::GVariantPtr> call_session_bus(GDBusConnection* bus, const BusMethod& method,
                                                               GVariant* parameters, const GVariantType* reply_type) {
  GError* raw_error = nullptr;
  system::linux_impl::GVariantPtr reply(
      g_dbus_connection_call_sync(bus, method.destination, method.object, method.interface, method.method, parameters,
                                  reply_type, G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!reply) return core::Error(std::string(method.method) + ": " + (error ? error->message : "no answer"));
  return reply;
}

core::Result<system::linux_impl::GObjectPtr<GDBusConnection>> session_bus() {
  GError* raw_error = nullptr;
  auto bus = system::linux_impl::adopt_gobject(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!bus) return core::Error(std::string("no session bus: ") + (error ? error->message : ""));
  return bus;
}

}  // namespace tarnwick::test
