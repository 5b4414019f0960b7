// The accessibility permission against a session bus of the test's own, so that stopping buses leaves
// the test desktop's alone: the probe keeps its connections between questions, and must still answer
// false once a bus has gone and true once it is back. The private bus daemon gets no display, so the
// accessibility bus it starts never announces itself on the shared X server.

#include "system/linux/dbus_permission_probe.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "system/linux/glib_handles.h"
#include "tests/support/eventually.h"
#include "tests/support/spawned_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::system::linux_impl {
namespace {

using namespace std::chrono_literals;

// A session bus daemon listening at a fixed path, so that a restarted one has the same address.
class PrivateSessionBus {
 public:
  explicit PrivateSessionBus(std::filesystem::path socket) : m_socket(std::move(socket)) {}

  std::string address() const { return "unix:path=" + m_socket.string(); }

  bool start() {
    std::filesystem::remove(m_socket);  // a daemon that was killed leaves its socket behind
    auto started = test::SpawnedProcess::start(
        {"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address", "--address=" + address()}, {"DISPLAY="});
    if (!started) return false;
    m_daemon = std::move(*started);
    return m_daemon->read_line(10s).has_value();  // the address, once it listens
  }

  void stop() { m_daemon.reset(); }

  // The process that owns `name` on this bus, none when nobody does.
  std::optional<pid_t> owner_of(const char* name) const {
    GError* raw_error = nullptr;
    GObjectPtr<GDBusConnection> bus = adopt_gobject(g_dbus_connection_new_for_address_sync(
        address().c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &raw_error));
    GErrorPtr error(raw_error);
    if (!bus) return std::nullopt;
    raw_error = nullptr;
    GVariantPtr reply(g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                                  g_variant_new("(s)", name), G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &raw_error));
    error.reset(raw_error);
    g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
    if (!reply) return std::nullopt;
    guint32 pid = 0;
    g_variant_get(reply.get(), "(u)", &pid);
    return static_cast<pid_t>(pid);
  }

  // Ends the accessibility bus's launcher, which takes its bus daemon with it.
  bool stop_accessibility_bus() {
    const std::optional<pid_t> launcher = owner_of("org.a11y.Bus");
    if (!launcher || kill(*launcher, SIGTERM) != 0) return false;
    return test::eventually([&] { return !owner_of("org.a11y.Bus"); });
  }

  ~PrivateSessionBus() {
    if (m_daemon) (void)stop_accessibility_bus();  // the launcher would outlive the test otherwise
  }

 private:
  std::filesystem::path m_socket;
  std::unique_ptr<test::SpawnedProcess> m_daemon;
};

TEST(DbusPermissionProbe, AnswersFalseWhileABusIsGoneAndTrueOnceItIsBack) {
  test::TempFolder folder;
  PrivateSessionBus session(folder / "bus");
  TARNWICK_NEEDS(session.start(), "dbus-daemon for a private session bus");
  DbusPermissionProbe probe(session.address());
  ASSERT_FALSE(probe.accessibility_granted());  // nothing has started the accessibility bus yet
  auto requested = probe.request_accessibility();
  ASSERT_TRUE(requested) << requested.error().message;
  ASSERT_TRUE(probe.accessibility_granted());

  struct Case {
    const char* gone;
    std::function<bool()> stop;
    std::function<bool()> bring_back;  // the accessibility bus then starts on request
  };
  const Case cases[] = {
      {"the accessibility bus", [&] { return session.stop_accessibility_bus(); }, [] { return true; }},
      {"the session bus",
       [&] {
         // The launcher would end with its bus anyway; ending it first leaves no process behind.
         if (!session.stop_accessibility_bus()) return false;
         session.stop();
         return true;
       },
       [&] { return session.start(); }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.gone);
    ASSERT_TRUE(each.stop());
    EXPECT_TRUE(test::eventually([&] { return !probe.accessibility_granted(); }));
    ASSERT_TRUE(each.bring_back());
    EXPECT_FALSE(probe.accessibility_granted());  // asking does not start it
    requested = probe.request_accessibility();
    ASSERT_TRUE(requested) << requested.error().message;
    EXPECT_TRUE(probe.accessibility_granted());
  }
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
