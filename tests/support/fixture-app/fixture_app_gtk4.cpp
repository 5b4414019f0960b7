// A GTK 4 window with a few labelled controls, for the tests of toolkits that report window-relative
// positions. Prints "control NAME X Y W H" in root-window pixels for each control, then "ready".

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

namespace {

std::vector<std::pair<const char*, GtkWidget*>> g_controls;

void report(const char* name, GtkWidget* widget) {
  GtkNative* native = gtk_widget_get_native(widget);
  graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0);
  graphene_point_t in_native;
  if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &origin, &in_native)) return;
  double surface_x = 0, surface_y = 0;
  gtk_native_get_surface_transform(native, &surface_x, &surface_y);
  GdkSurface* surface = gtk_native_get_surface(native);
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  int root_x = 0, root_y = 0;
  Window child = 0;
  XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display), 0, 0, &root_x, &root_y,
                        &child);
  std::printf("control %s %d %d %d %d\n", name, root_x + static_cast<int>(surface_x + in_native.x),
              root_y + static_cast<int>(surface_y + in_native.y), gtk_widget_get_width(widget),
              gtk_widget_get_height(widget));
}

gboolean report_all(gpointer) {
  for (auto [name, widget] : g_controls) report(name, widget);
  std::printf("ready\n");
  std::fflush(stdout);
  return G_SOURCE_REMOVE;
}

void activate(GtkApplication* application, gpointer) {
  GtkWidget* window = gtk_application_window_new(application);
  gtk_window_set_title(GTK_WINDOW(window), "Tarnwick Fixture 4");
  gtk_window_set_default_size(GTK_WINDOW(window), 420, 380);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_widget_set_margin_top(box, 30);
  gtk_widget_set_margin_start(box, 30);
  gtk_widget_set_margin_end(box, 30);

  GtkWidget* button = gtk_button_new_with_label("Save report");
  GtkWidget* check = gtk_check_button_new_with_label("Remember me");
  GtkWidget* entry = gtk_entry_new();
  gtk_accessible_update_property(GTK_ACCESSIBLE(entry), GTK_ACCESSIBLE_PROPERTY_LABEL, "Customer name", -1);
  // A keypad key: GTK names the button after the label inside it, twice ("7 7").
  GtkWidget* key = gtk_button_new_with_label("7");
  gtk_widget_set_halign(key, GTK_ALIGN_START);
  // A link whose text is a label of its own inside it.
  GtkWidget* link_button = gtk_link_button_new_with_label("https://example.com/help", "Help");
  gtk_widget_set_halign(link_button, GTK_ALIGN_START);
  g_controls = {{"button", button},
                {"checkbox", check},
                {"entry", entry},
                {"key-7", key},
                {"link-button", gtk_button_get_child(GTK_BUTTON(link_button))}};
  for (auto [name, widget] : g_controls)
    if (gtk_widget_get_parent(widget) == nullptr) gtk_box_append(GTK_BOX(box), widget);
  gtk_box_append(GTK_BOX(box), link_button);
  gtk_window_set_child(GTK_WINDOW(window), box);
  gtk_window_present(GTK_WINDOW(window));
  // The window manager places the window after it maps; report once it has settled.
  g_timeout_add(800, report_all, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  GtkApplication* application = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(activate), nullptr);
  const int status = g_application_run(G_APPLICATION(application), argc, argv);
  g_object_unref(application);
  return status;
}
