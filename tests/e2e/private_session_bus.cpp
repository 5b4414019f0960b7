#include "tests/e2e/private_session_bus.h"

#include <chrono>
#include <fstream>

#include "tests/e2e/session_bus_call.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// A session bus that anyone of ours may use, with no service folders: nothing is started on demand.
constexpr const char* bus_configuration =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@FOLDER@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

core::Result<std::unique_ptr<PrivateSessionBus>> PrivateSessionBus::start() {
  std::unique_ptr<PrivateSessionBus> bus(new PrivateSessionBus());
  std::string configuration = bus_configuration;
  configuration.replace(configuration.find("@FOLDER@"), 8, bus->m_folder.path().string());
  const auto configuration_file = bus->m_folder / "bus.conf";
  std::ofstream(configuration_file) << configuration;
  auto daemon = SpawnedProcess::start(
      {"/usr/bin/dbus-daemon", "--nofork", "--print-address=1", "--config-file=" + configuration_file.string()});
  if (!daemon) return daemon.error();
  bus->m_daemon = std::move(*daemon);
  auto address = bus->m_daemon->read_line(10s);
  if (!address) return core::Error("the private session bus did not start: " + address.error().message);
  bus->m_address = *address;
  return bus;
}

core::Result<std::string> accessibility_bus_address() {
  auto bus = session_bus();
  if (!bus) return bus.error();
  auto reply = call_session_bus(bus->get(), {"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"}, nullptr,
                                G_VARIANT_TYPE("(s)"));
  if (!reply) return core::Error("the accessibility bus has no address: " + reply.error().message);
  const gchar* address = nullptr;
  g_variant_get(reply->get(), "(&s)", &address);
  return std::string(address ? address : "");
}

std::string unreachable_bus_address(const std::filesystem::path& folder) {
  return "unix:path=" + (folder / "no-bus-here").string();
}

}  // namespace tarnwick::test
