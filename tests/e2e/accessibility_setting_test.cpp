// The real program and the desktop's accessibility setting, which outlives it: a start puts back what
// an earlier run left switched on (after a crash or a logout, its marker says so), and leaves the user's
// own choice alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/result.h"
#include "tests/e2e/program_under_test.h"
#include "tests/e2e/session_bus_call.h"
#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::test {
namespace {

constexpr BusMethod get_property{"org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get"};
constexpr BusMethod set_property{"org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set"};

core::Result<bool> accessibility_enabled(GDBusConnection* bus) {
  auto reply =
      call_session_bus(bus, get_property, g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"), G_VARIANT_TYPE("(v)"));
  if (!reply) return reply.error();
  GVariant* inner = nullptr;
  g_variant_get(reply->get(), "(v)", &inner);
  const system::linux_impl::GVariantPtr value(inner);
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN)) return core::Error("IsEnabled is not a boolean");
  return g_variant_get_boolean(value.get()) != FALSE;
}

core::Result<void> set_accessibility_enabled(GDBusConnection* bus, bool enabled) {
  auto reply = call_session_bus(
      bus, set_property,
      g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(enabled ? TRUE : FALSE)), nullptr);
  if (!reply) return reply.error();
  return core::ok();
}

// The setting as the test desktop had it before the test, put back on every way out.
class AccessibilitySetting : public testing::Test {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(has_display() && has_session_bus(), "a display and a session bus");
    auto connected = session_bus();
    ASSERT_TRUE(connected) << connected.error().message;
    bus = std::move(*connected);
    auto enabled = accessibility_enabled(bus.get());
    ASSERT_TRUE(enabled) << enabled.error().message;
    before = *enabled;
  }
  void TearDown() override {
    if (bus) {
      EXPECT_TRUE(set_accessibility_enabled(bus.get(), before));
    }
  }

  bool enabled() { return accessibility_enabled(bus.get()).value_or(false); }

  system::linux_impl::GObjectPtr<GDBusConnection> bus;
  bool before = false;
};

TEST_F(AccessibilitySetting, AStartPutsBackOnlyWhatAnEarlierRunLeftOn) {
  ProgramHome home;
  const std::filesystem::path marker = home.settings_file().parent_path() / "accessibility-switched-on";

  // The user's own choice: no marker, and the setting stays on.
  ASSERT_TRUE(set_accessibility_enabled(bus.get(), true));
  {
    auto program = home.start_program();
    ASSERT_TRUE(program) << program.error().message;
    EXPECT_TRUE(enabled()) << "setup, done before the page shows, switched the user's setting off";
  }

  // A run that ended mid-capture (a crash, a logout) left the setting on, and its marker.
  std::filesystem::create_directories(marker.parent_path());
  std::ofstream(marker) << "org.a11y.Status IsEnabled was false\n";
  ASSERT_TRUE(std::filesystem::exists(marker));
  auto program = home.start_program();
  ASSERT_TRUE(program) << program.error().message;
  EXPECT_TRUE(eventually([&] { return !enabled(); })) << "the setting stays on";
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace tarnwick::test
