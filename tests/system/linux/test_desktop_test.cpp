// The test desktop itself: every real-backend suite relies on the display, the session bus and the
// accessibility bus being there, so a broken environment fails here first and plainly.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <X11/Xlib.h>

namespace {

TEST(TestDesktop, DisplayIsOpen) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the suite through scripts/with-test-env";
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_NE(display, nullptr);
  EXPECT_GT(DisplayWidth(display.get(), DefaultScreen(display.get())), 0);
}

TEST(TestDesktop, AccessibilityBusAnswers) {
  GError* error = nullptr;
  GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  ASSERT_NE(session, nullptr) << (error ? error->message : "no session bus");
  GVariant* reply =
      g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                                  G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  ASSERT_NE(reply, nullptr) << (error ? error->message : "no answer");
  const gchar* address = nullptr;
  g_variant_get(reply, "(&s)", &address);
  EXPECT_NE(std::string(address).find("unix:"), std::string::npos);
  g_variant_unref(reply);
  g_object_unref(session);
}

}  // namespace
