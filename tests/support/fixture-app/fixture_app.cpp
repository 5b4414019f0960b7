// A small GTK3 window with one labelled control of each kind the step texts distinguish, for tests
// under Xvfb. Once the window is on screen it prints one line per control, "control NAME X Y W H" in
// root-window pixels, then "ready"; the File menu's items are printed when the menu opens, and
// "clicked button" whenever the button is clicked. Lines are
// flushed at once so a test can read them through a pipe. With "--web URL" the window holds a WebKit
// view of that page instead (its content lives in another process), and the page's elements with an
// id are printed as "control web-ID ...".

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Control {
  const char* name;
  GtkWidget* widget;
};

std::vector<Control> g_controls;
std::vector<Control> g_menu_items;

void print_controls(const std::vector<Control>& controls) {
  for (const Control& control : controls) {
    GdkWindow* window = gtk_widget_get_window(control.widget);
    GtkAllocation allocation;
    gtk_widget_get_allocation(control.widget, &allocation);
    if (!window || !gtk_widget_get_mapped(control.widget)) continue;
    // The allocation is relative to the widget's GdkWindow unless the widget has its own.
    int origin_x = 0, origin_y = 0;
    gdk_window_get_origin(window, &origin_x, &origin_y);
    const int x = gtk_widget_get_has_window(control.widget) ? origin_x : origin_x + allocation.x;
    const int y = gtk_widget_get_has_window(control.widget) ? origin_y : origin_y + allocation.y;
    std::printf("control %s %d %d %d %d\n", control.name, x, y, allocation.width, allocation.height);
  }
  std::fflush(stdout);
}

gboolean report_when_placed(gpointer) {
  print_controls(g_controls);
  std::printf("ready\n");
  std::fflush(stdout);
  return G_SOURCE_REMOVE;
}

gboolean on_first_draw(GtkWidget* window, cairo_t*, gpointer) {
  // The window manager may still move the window right after mapping; report a little later.
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_draw), nullptr);
  g_timeout_add(300, report_when_placed, nullptr);
  return FALSE;
}

gboolean report_menu(gpointer) {
  print_controls(g_menu_items);
  std::printf("menu-ready\n");
  std::fflush(stdout);
  return G_SOURCE_REMOVE;
}

void on_menu_shown(GtkWidget*, gpointer) { g_timeout_add(200, report_menu, nullptr); }

void name_it(GtkWidget* widget, const char* name) { atk_object_set_name(gtk_widget_get_accessible(widget), name); }

GtkWidget* add(GtkWidget* box, const char* name, GtkWidget* widget) {
  gtk_box_pack_start(GTK_BOX(box), widget, FALSE, FALSE, 2);
  g_controls.push_back({name, widget});
  return widget;
}

GtkWidget* labelled_entry(GtkWidget* box, const char* control, const char* label_text, GtkWidget* field) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* label = gtk_label_new_with_mnemonic(label_text);
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), field);
  gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), field, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 2);
  g_controls.push_back({control, field});
  return field;
}

GtkWidget* build_menu_bar() {
  GtkWidget* bar = gtk_menu_bar_new();
  GtkWidget* file = gtk_menu_item_new_with_label("File");
  GtkWidget* menu = gtk_menu_new();
  for (auto [control, label] : {std::pair{"menu-open", "Open"}, std::pair{"menu-export", "Export"}}) {
    GtkWidget* item = gtk_menu_item_new_with_label(label);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    g_menu_items.push_back({control, item});
  }
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(file), menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), file);
  g_signal_connect(menu, "show", G_CALLBACK(on_menu_shown), nullptr);
  g_controls.push_back({"menubar-file", file});
  return bar;
}

// The page answers "id x y w h;..." in CSS pixels of the view, which has a scale of 1 under Xvfb.
constexpr const char* rects_script = R"(
  Array.from(document.querySelectorAll("[id]")).map(e => {
    const r = e.getBoundingClientRect();
    return [e.id, Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)].join(" ");
  }).join(";"))";

void on_rects(GObject* view, GAsyncResult* result, gpointer) {
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (!value) return;
  gchar* text = jsc_value_to_string(value);
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(view)), &origin_x, &origin_y);
  GtkAllocation allocation;
  gtk_widget_get_allocation(GTK_WIDGET(view), &allocation);
  gchar** entries = g_strsplit(text, ";", -1);
  for (gchar** entry = entries; *entry; ++entry) {
    char id[128] = {};
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(*entry, "%127s %d %d %d %d", id, &x, &y, &w, &h) == 5)
      std::printf("control web-%s %d %d %d %d\n", id, origin_x + allocation.x + x, origin_y + allocation.y + y, w, h);
  }
  g_strfreev(entries);
  g_free(text);
  g_object_unref(value);
  std::printf("ready\n");
  std::fflush(stdout);
}

gboolean measure_page(gpointer view) {
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), rects_script, -1, nullptr, nullptr, nullptr, on_rects,
                                      nullptr);
  return G_SOURCE_REMOVE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) g_timeout_add(500, measure_page, view);
}

int run_web(GtkWidget* window, const char* url) {
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Tarnwick Fixture");
  gtk_window_set_default_size(GTK_WINDOW(window), 520, 720);
  gtk_window_move(GTK_WINDOW(window), 40, 40);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (argc == 3 && std::string(argv[1]) == "--web") return run_web(window, argv[2]);

  GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), outer);
  gtk_box_pack_start(GTK_BOX(outer), build_menu_bar(), FALSE, FALSE, 0);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_container_set_border_width(GTK_CONTAINER(box), 8);
  gtk_box_pack_start(GTK_BOX(outer), box, TRUE, TRUE, 0);

  GtkWidget* button = add(box, "button", gtk_button_new_with_label("Save report"));
  // Tests of click-through windows learn from this line that a click reached the fixture.
  g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) {
                     std::printf("clicked button\n");
                     std::fflush(stdout);
                   }),
                   nullptr);
  add(box, "checkbox", gtk_check_button_new_with_label("Remember me"));
  GtkWidget* small = add(box, "radio-small", gtk_radio_button_new_with_label(nullptr, "Small"));
  add(box, "radio-large", gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(small), "Large"));

  labelled_entry(box, "entry", "_Email", gtk_entry_new());
  GtkWidget* password = gtk_entry_new();
  gtk_entry_set_visibility(GTK_ENTRY(password), FALSE);
  gtk_entry_set_text(GTK_ENTRY(password), "hunter2");
  labelled_entry(box, "password", "_Password", password);

  GtkWidget* notes = gtk_text_view_new();
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(notes)), "First line\nSecond line", -1);
  name_it(notes, "Notes");
  gtk_widget_set_size_request(notes, -1, 60);
  add(box, "textview", notes);

  GtkWidget* notebook = gtk_notebook_new();
  for (auto [control, title] : {std::pair{"tab-general", "General"}, std::pair{"tab-advanced", "Advanced"}}) {
    GtkWidget* tab_label = gtk_label_new(title);
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), gtk_label_new(title), tab_label);
    g_controls.push_back({control, tab_label});
  }
  gtk_box_pack_start(GTK_BOX(box), notebook, FALSE, FALSE, 2);

  GtkWidget* link = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(link), "<a href=\"https://example.com/docs\">Documentation</a>");
  gtk_widget_set_halign(link, GTK_ALIGN_START);
  add(box, "link", link);

  GtkWidget* list = gtk_list_box_new();
  for (auto [control, text] : {std::pair{"list-alpha", "Alpha"}, std::pair{"list-beta", "Beta"}}) {
    GtkWidget* row_label = gtk_label_new(text);
    gtk_list_box_insert(GTK_LIST_BOX(list), row_label, -1);
    g_controls.push_back({control, gtk_widget_get_parent(row_label)});
  }
  gtk_box_pack_start(GTK_BOX(box), list, FALSE, FALSE, 2);

  // An icon without a stock meaning, so that nothing but the tooltip describes the button.
  GtkWidget* icon = gtk_button_new_from_icon_name("tarnwick-fixture-bin", GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(icon, "Delete item");
  gtk_widget_set_halign(icon, GTK_ALIGN_START);
  add(box, "icon-button", icon);

  g_signal_connect(window, "draw", G_CALLBACK(on_first_draw), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
