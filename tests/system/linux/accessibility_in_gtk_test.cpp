// The accessibility backend inside a GTK process, as in the program: this test process shows a GTK
// window that an outside client (describe-at) reads over the accessibility bus while a worker thread
// describes the fixture app. GTK's accessibility bridge must keep serving our window from the main
// thread, and a helper that is killed is replaced by the next run.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "description/element_description.h"
#include "system/linux/atspi_accessibility.h"
#include "tests/support/spawned_process.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::system::linux_impl {
namespace {

using description::ElementDescription;
using namespace std::chrono_literals;

// Every call into the extents of our window's accessible objects, and those made off the main thread.
std::thread::id g_main_thread;
std::atomic<int> g_extents_calls{0};
std::atomic<int> g_off_main_calls{0};
void (*g_original_get_extents)(AtkComponent*, gint*, gint*, gint*, gint*, AtkCoordType) = nullptr;

void recording_get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
  ++g_extents_calls;
  if (std::this_thread::get_id() != g_main_thread) ++g_off_main_calls;
  g_original_get_extents(component, x, y, width, height, type);
}

// The component interface is shared by every GTK widget's accessible object.
void record_extents_calls(GtkWidget* widget) {
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  auto* component =
      static_cast<AtkComponentIface*>(g_type_interface_peek(G_OBJECT_GET_CLASS(accessible), ATK_TYPE_COMPONENT));
  ASSERT_NE(component, nullptr);
  if (component->get_extents == recording_get_extents) return;
  g_original_get_extents = component->get_extents;
  component->get_extents = recording_get_extents;
}

gboolean keep_waking(gpointer) { return G_SOURCE_CONTINUE; }

// Runs the GTK main loop on this (the main) thread until `done` holds or the deadline passes.
template <typename Done>
bool iterate_main_loop_until(Done done, std::chrono::seconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  const guint wake = g_timeout_add(10, keep_waking, nullptr);
  while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(wake);
  return done();
}

TEST(AccessibilityInGtkProcess, OurWindowStaysOnTheMainThreadWhileWeDescribe) {
  TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
  g_main_thread = std::this_thread::get_id();
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* label = gtk_button_new_with_label("Reader target");  // what the outside client reads
  gtk_container_add(GTK_CONTAINER(window), label);
  gtk_window_set_default_size(GTK_WINDOW(window), 300, 120);
  gtk_window_move(GTK_WINDOW(window), 700, 100);
  gtk_widget_show_all(window);
  record_extents_calls(window);
  record_extents_calls(label);
  ASSERT_TRUE(iterate_main_loop_until([&] { return gtk_widget_get_mapped(label) != FALSE; }, 10s));

  auto fixture = test::launch_fixture_app();
  ASSERT_TRUE(fixture) << fixture.error().message;
  const test::ScreenBox button = (*fixture)->control("button").value_or(test::ScreenBox{});
  AtspiAccessibility ax{TARNWICK_ACCESSIBILITY_HELPER};

  // The worker describes the fixture's button over and over while the outside client reads us.
  std::atomic<bool> stop{false};
  std::atomic<int> described{0};
  std::atomic<int> wrong{0};
  std::thread worker([&] {
    while (!stop) {
      const ElementDescription result =
          description::describe_element_at(ax, (*fixture)->pid(), button.center_x(), button.center_y());
      if (result == ElementDescription::step_text("Click on 'Save report'")) {
        ++described;
      } else if (described > 0) {
        ++wrong;
      }
    }
  });
  ASSERT_TRUE(iterate_main_loop_until([&] { return described > 0; }, 20s)) << "the fixture was never described";

  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(label), &x, &y);
  GtkAllocation allocation;
  gtk_widget_get_allocation(label, &allocation);
  const int target_x = x + allocation.x + allocation.width / 2;
  const int target_y = y + allocation.y + allocation.height / 2;
  auto reader = test::SpawnedProcess::start({TARNWICK_DESCRIBE_AT, std::to_string(target_x), std::to_string(target_y)});
  ASSERT_TRUE(reader) << reader.error().message;
  std::atomic<bool> read_us{false};
  std::atomic<bool> reader_done{false};
  std::thread read_output([&] {
    read_us = static_cast<bool>((*reader)->wait_for("Click on 'Reader target'", 30s));
    reader_done = true;
  });
  iterate_main_loop_until([&] { return reader_done.load(); }, 40s);
  read_output.join();

  // A killed helper is replaced by the next run.
  const auto first_helper = ax.helper_process_id();
  ASSERT_TRUE(first_helper);
  const int before_kill = described;
  kill(*first_helper, SIGKILL);
  ASSERT_TRUE(iterate_main_loop_until([&] { return described > before_kill + 2; }, 20s))
      << "descriptions did not come back after the helper was killed";
  stop = true;
  worker.join();

  EXPECT_TRUE(read_us) << "the outside client could not read our window";
  EXPECT_GT(g_extents_calls.load(), 0) << "the outside client never reached our window's objects";
  EXPECT_EQ(g_off_main_calls.load(), 0) << "GTK accessibility code ran off the main thread";
  EXPECT_NE(ax.helper_process_id(), first_helper);
  EXPECT_LE(wrong.load(), 1) << "only the run cut short by the kill may miss";
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
