#include "framework/gtk/webkit_window.h"

#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/c_handle.h"
#include "core/panic.h"
#include "framework/gtk/gtk_handles.h"
#include "framework/gtk/main_thread_release.h"
#include "framework/gtk/screen_points.h"
#include "system/linux/x11_window_list.h"

// X11 last: its macros (None, Status, ...) clash with everything above.
#include <gdk/gdkx.h>

#include <X11/Xatom.h>

namespace tarnwick::framework::gtk {
namespace {

constexpr const char* bridge_handler_name = "tarnwick";

GdkRGBA to_gdk(const Rgba& color) {
  return GdkRGBA{color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0};
}

using CairoSurfacePtr = core::CHandle<cairo_surface_t, cairo_surface_destroy>;

// Cairo keeps premultiplied ARGB in native-endian 32-bit words, rows padded to its own stride.
CairoSurfacePtr surface_from(const Image& image) {
  CairoSurfacePtr surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return CairoSurfacePtr();
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (std::uint32_t y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * static_cast<std::size_t>(stride));
    const std::uint8_t* from = image.rgba.data() + std::size_t(y) * image.width * 4;
    for (std::uint32_t x = 0; x < image.width; ++x, from += 4) {
      const std::uint32_t alpha = from[3];
      const auto scaled = [alpha](std::uint8_t channel) { return (std::uint32_t{channel} * alpha + 127) / 255; };
      row[x] = alpha << 24 | scaled(from[0]) << 16 | scaled(from[1]) << 8 | scaled(from[2]);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

class WebkitWindow final : public NativeWindow {
 public:
  WebkitWindow(const WindowSettings& settings, PageHost& host, MainPoster post, std::function<bool()> on_main)
      : m_settings(settings), m_host(host), m_post(std::move(post)), m_on_main(std::move(on_main)) {}

  WebkitWindow(const WebkitWindow&) = delete;
  WebkitWindow& operator=(const WebkitWindow&) = delete;

  ~WebkitWindow() override {
    // Callbacks first: nothing may reach this object while it goes away.
    disconnect_signals();
    if (m_window && !m_destroyed) gtk_widget_destroy(GTK_WIDGET(m_window.get()));
  }

  core::Result<void> build(WebKitWebContext* context, const std::string& url, const std::string& init_script) {
    m_content = adopt_gobject(webkit_user_content_manager_new());
    auto script = webkit_user_script_new(init_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content.get(), script);
    webkit_user_script_unref(script);
    g_signal_connect(m_content.get(), "script-message-with-reply-received::tarnwick", G_CALLBACK(on_message), this);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(m_content.get(), bridge_handler_name,
                                                                                nullptr)) {
      return core::Error("Cannot register the page bridge");
    }

    GtkWidget* window = gtk_window_new(m_settings.unmanaged ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    m_window = retain_gobject(GTK_WINDOW(window));  // GTK owns toplevels; our reference keeps the pointer valid
    // Our own reference: the window's destruction finalises its child, and the signal handlers connected
    // to the view must still be disconnected after that.
    m_webview = adopt_gobject(WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", m_content.get(), nullptr))));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(m_webview.get()));

    apply_settings();
    if (m_settings.excluded_from_capture) mark_excluded_from_capture();
    if (m_settings.paint_shape) render_in_software();
    if (m_settings.transparent && m_settings.backdrop && m_settings.backdrop->is_valid()) {
      m_backdrop = surface_from(*m_settings.backdrop);
      // After the page has been drawn, beneath it: whatever operator the page was drawn with, its
      // transparent parts then show the picture.
      if (m_backdrop) g_signal_connect_after(window, "draw", G_CALLBACK(on_draw_backdrop), this);
    }
    apply_input_shape();
    apply_paint_shape();
    // A compositing manager that starts or stops changes which shape the window needs.
    g_signal_connect(gtk_widget_get_screen(window), "composited-changed", G_CALLBACK(on_composited_changed), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroyed), this);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out), this);
    g_signal_connect(m_webview.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(m_webview.get(), "load-changed", G_CALLBACK(on_load_changed), this);

    webkit_web_view_load_uri(m_webview.get(), url.c_str());
    if (m_settings.visible) {
      auto shown = show();
      if (!shown) return shown.error();
    }
    return core::ok();
  }

  core::Result<void> show() override {
    if (auto alive = check_alive(); !alive) return alive;
    gtk_widget_show_all(GTK_WIDGET(m_window.get()));
    if (m_settings.focused && m_settings.focusable) gtk_window_present(m_window.get());
    return core::ok();
  }

  core::Result<void> hide() override {
    if (auto alive = check_alive(); !alive) return alive;
    gtk_widget_hide(GTK_WIDGET(m_window.get()));
    return core::ok();
  }

  core::Result<void> unminimize() override {
    if (auto alive = check_alive(); !alive) return alive;
    gtk_window_deiconify(m_window.get());
    return core::ok();
  }

  core::Result<void> focus() override {
    if (auto alive = check_alive(); !alive) return alive;
    gtk_window_present(m_window.get());
    return core::ok();
  }

  core::Result<void> destroy() override {
    if (auto alive = check_alive(); !alive) return alive;
    disconnect_signals();
    m_destroyed = true;
    gtk_widget_destroy(GTK_WIDGET(m_window.get()));
    return core::ok();
  }

  core::Result<void> set_position(system::Point position) override {
    if (auto alive = check_alive(); !alive) return alive;
    move_to(position);
    return core::ok();
  }

  core::Result<void> set_size(system::Size size) override {
    if (auto alive = check_alive(); !alive) return alive;
    apply_size(size);
    return core::ok();
  }

  core::Result<void> set_ignore_cursor_events(bool ignore) override {
    if (auto alive = check_alive(); !alive) return alive;
    m_settings.ignore_cursor_events = ignore;
    apply_input_shape();
    return core::ok();
  }

  core::Result<void> set_paint_shape(const PaintShape& shape) override {
    if (auto alive = check_alive(); !alive) return alive;
    m_settings.paint_shape = shape;
    apply_paint_shape();
    return core::ok();
  }

  core::Result<void> raise_above_others() override {
    if (auto alive = check_alive(); !alive) return alive;
    gtk_window_set_keep_above(m_window.get(), TRUE);
    gtk_window_stick(m_window.get());
    if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(m_window.get()))) gdk_window_raise(native);
    return core::ok();
  }

  core::Result<void> start_dragging() override {
    if (auto alive = check_alive(); !alive) return alive;
    // The page asked from a press of the primary button; the drag starts where the pointer is now.
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(m_window.get()));
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer || !gtk_widget_get_realized(GTK_WIDGET(m_window.get()))) {
      return core::Error("The window cannot be moved now");
    }
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(m_window.get(), GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
    return core::ok();
  }

  core::Result<system::Point> position() const override {
    if (auto alive = check_alive(); !alive) return alive.error();
    int x = 0, y = 0;
    gtk_window_get_position(m_window.get(), &x, &y);
    return ScreenPoints(GTK_WIDGET(m_window.get())).from_gtk(x, y);
  }

  core::Result<system::Rect> outer_bounds() const override {
    if (auto alive = check_alive(); !alive) return alive.error();
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(m_window.get()));
    if (!native) return core::Error("Window " + m_settings.label + " is not on the screen yet");
    // With the frame the window manager drew around the window: a click on it is a click on the window.
    GdkRectangle frame{};
    gdk_window_get_frame_extents(native, &frame);
    return ScreenPoints(GTK_WIDGET(m_window.get())).from_gtk(frame.x, frame.y, frame.width, frame.height);
  }

  core::Result<system::Size> size() const override {
    if (auto alive = check_alive(); !alive) return alive.error();
    int width = 0, height = 0;
    gtk_window_get_size(m_window.get(), &width, &height);
    return system::Size{static_cast<double>(width), static_cast<double>(height)};
  }

  core::Result<bool> is_visible() const override {
    if (auto alive = check_alive(); !alive) return alive.error();
    if (!gtk_widget_get_visible(GTK_WIDGET(m_window.get()))) return false;
    // A minimised window is still "visible" to GTK, yet nothing of it is on the screen.
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(m_window.get()));
    return !native || (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED) == 0;
  }

  core::Result<std::uint64_t> native_id() const override {
    if (auto alive = check_alive(); !alive) return alive.error();
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(m_window.get()));
    if (!native || !GDK_IS_X11_WINDOW(native)) return core::Error("The window has no X window yet");
    return static_cast<std::uint64_t>(GDK_WINDOW_XID(native));
  }

  void evaluate_script(const std::string& script) override {
    if (m_destroyed || !m_webview) return;
    webkit_web_view_evaluate_javascript(m_webview.get(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
  }

 private:
  void disconnect_signals() {
    if (m_content) g_signal_handlers_disconnect_by_data(m_content.get(), this);
    if (m_webview) g_signal_handlers_disconnect_by_data(m_webview.get(), this);
    if (m_window) {
      g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(GTK_WIDGET(m_window.get())), this);
      g_signal_handlers_disconnect_by_data(m_window.get(), this);
    }
  }

  core::Result<void> check_alive() const {
    if (m_destroyed || !m_window) return core::Error("Window " + m_settings.label + " is closed");
    return core::ok();
  }

  void apply_settings() {
    GtkWindow* window = m_window.get();
    gtk_window_set_title(window, m_settings.title.c_str());
    gtk_window_set_decorated(window, m_settings.decorations);
    gtk_window_set_keep_above(window, m_settings.always_on_top);
    if (m_settings.visible_on_all_workspaces) gtk_window_stick(window);
    gtk_window_set_skip_taskbar_hint(window, m_settings.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, m_settings.skip_taskbar);
    gtk_window_set_accept_focus(window, m_settings.focusable);
    gtk_window_set_focus_on_map(window, m_settings.focused && m_settings.focusable);
    apply_size(system::Size{m_settings.width, m_settings.height});
    if (m_settings.x && m_settings.y) {
      move_to(system::Point{*m_settings.x, *m_settings.y});
    } else if (m_settings.center) {
      gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    }
    if (m_settings.transparent) {
      GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
      if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(window), visual);
      gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
      const GdkRGBA clear{0, 0, 0, 0};
      webkit_web_view_set_background_color(m_webview.get(), &clear);
    } else if (m_settings.background_color) {
      const GdkRGBA color = to_gdk(*m_settings.background_color);
      webkit_web_view_set_background_color(m_webview.get(), &color);
    }
  }

  void move_to(system::Point position) {
    const system::Point place = ScreenPoints(GTK_WIDGET(m_window.get())).to_gtk(position);
    gtk_window_move(m_window.get(), static_cast<int>(std::lround(place.x)), static_cast<int>(std::lround(place.y)));
  }

  // Tells the window list that this window is one of the overlays that screenshots leave out.
  void mark_excluded_from_capture() {
    GtkWidget* widget = GTK_WIDGET(m_window.get());
    gtk_widget_realize(widget);
    GdkWindow* native = gtk_widget_get_window(widget);
    if (!native || !GDK_IS_X11_WINDOW(native)) return;
    Display* display = GDK_WINDOW_XDISPLAY(native);
    const Atom marker = XInternAtom(display, system::linux_impl::excluded_from_capture_property, False);
    const long value = 1;
    XChangeProperty(display, GDK_WINDOW_XID(native), marker, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
  }

  // The accelerated frame of a shaped window is placed as though the window ended at its shape's
  // bottom edge, so the badge at the top of a full-display border came out black. Drawn in software, a
  // shaped window shows what its page holds.
  void render_in_software() {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(m_webview.get()),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }

  void apply_size(system::Size size) {
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    GtkWindow* window = m_window.get();
    if (m_settings.resizable) {
      gtk_window_set_resizable(window, TRUE);
      gtk_window_set_default_size(window, width, height);
      gtk_window_resize(window, width, height);
      return;
    }
    // A fixed-size window takes its size from its content's request, and the hints keep the desktop
    // from resizing (or maximising) it.
    gtk_widget_set_size_request(GTK_WIDGET(m_webview.get()), width, height);
    GdkGeometry hints{};
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    gtk_window_set_geometry_hints(window, nullptr, &hints,
                                  static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    gtk_window_set_resizable(window, FALSE);
    gtk_window_resize(window, width, height);
  }

  void apply_input_shape() {
    // Set on the widget, GTK keeps the shape across realize, map and resize (a shape set on the
    // GdkWindow is overwritten by GTK's own).
    if (m_settings.ignore_cursor_events) {
      cairo_region_t* empty = cairo_region_create();
      gtk_widget_input_shape_combine_region(GTK_WIDGET(m_window.get()), empty);
      cairo_region_destroy(empty);
    } else {
      gtk_widget_input_shape_combine_region(GTK_WIDGET(m_window.get()), nullptr);
    }
  }

  void apply_paint_shape() {
    GtkWidget* widget = GTK_WIDGET(m_window.get());
    const std::vector<ShapeRect>* rects = nullptr;
    if (m_settings.paint_shape) {
      const bool composited = gdk_screen_is_composited(gtk_widget_get_screen(widget)) != FALSE;
      rects = composited ? &m_settings.paint_shape->soft : &m_settings.paint_shape->solid;
    }
    if (!rects || rects->empty()) {
      gtk_widget_shape_combine_region(widget, nullptr);
      return;
    }
    cairo_region_t* region = cairo_region_create();
    for (const ShapeRect& rect : *rects) {
      const int left = static_cast<int>(std::floor(rect.x));
      const int top = static_cast<int>(std::floor(rect.y));
      const cairo_rectangle_int_t cell{left, top, static_cast<int>(std::ceil(rect.x + rect.width)) - left,
                                       static_cast<int>(std::ceil(rect.y + rect.height)) - top};
      if (cell.width > 0 && cell.height > 0) cairo_region_union_rectangle(region, &cell);
    }
    // Kept by GTK across realize, map and resize, like the input shape.
    gtk_widget_shape_combine_region(widget, region);
    cairo_region_destroy(region);
  }

  static void on_composited_changed(GdkScreen*, gpointer data) {
    try {
      static_cast<WebkitWindow*>(data)->apply_paint_shape();
    } catch (...) {
      core::report_panic(core::panic_info_from_current_exception());
    }
  }

  static gboolean on_draw_backdrop(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* self = static_cast<WebkitWindow*>(data);
    if (gdk_screen_is_composited(gtk_widget_get_screen(widget))) return FALSE;  // the desktop blends
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    const int image_width = cairo_image_surface_get_width(self->m_backdrop.get());
    const int image_height = cairo_image_surface_get_height(self->m_backdrop.get());
    if (width <= 0 || height <= 0 || image_width <= 0 || image_height <= 0) return FALSE;
    cairo_save(cr);
    // The picture is in device pixels, the window in points.
    cairo_scale(cr, double(width) / image_width, double(height) / image_height);
    cairo_set_source_surface(cr, self->m_backdrop.get(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_paint(cr);
    cairo_restore(cr);
    return FALSE;
  }

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply_handle,
                             gpointer data) {
    try {
      auto* self = static_cast<WebkitWindow*>(data);
      // A boxed type with its own reference count, not a GObject.
      GCharPtr json(jsc_value_to_json(value, 0));
      const char* page = self->m_webview ? webkit_web_view_get_uri(self->m_webview.get()) : nullptr;
      auto post = self->m_post;
      auto on_main = self->m_on_main;
      // The reply may be answered, and dropped, on a task thread; its WebKit and JavaScriptCore
      // references are released on the main thread all the same.
      auto handles = share_released_on_main(
          ReplyHandles{std::shared_ptr<WebKitScriptMessageReply>(webkit_script_message_reply_ref(reply_handle),
                                                                 webkit_script_message_reply_unref),
                       share_gobject(jsc_value_get_context(value))},
          on_main, post);
      InvokeReply invoke_reply([handles, post, on_main](core::Result<core::json::Value> outcome) {
        auto deliver = [handles, outcome = std::move(outcome)] { answer_static(*handles, outcome); };
        if (on_main()) {
          deliver();
        } else if (!post(deliver)) {
          // The loop has ended: the page is going away with it, nobody waits for the answer.
        }
      });
      self->m_host.on_page_message(self->m_settings.label, page ? page : "", json ? json.get() : "null",
                                   std::move(invoke_reply));
    } catch (...) {
      core::report_panic(core::panic_info_from_current_exception());
    }
    return TRUE;
  }

  struct ReplyHandles {
    std::shared_ptr<WebKitScriptMessageReply> reply;
    std::shared_ptr<JSCContext> context;
  };

  static void answer_static(const ReplyHandles& handles, const core::Result<core::json::Value>& outcome) {
    if (!outcome) {
      webkit_script_message_reply_return_error_message(handles.reply.get(), outcome.error().message.c_str());
      return;
    }
    const std::string text = core::json::write(*outcome);
    auto value = adopt_gobject(jsc_value_new_from_json(handles.context.get(), text.c_str()));
    webkit_script_message_reply_return_value(handles.reply.get(), value.get());
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
    try {
      auto* self = static_cast<WebkitWindow*>(data);
      if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
          type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
      }
      auto* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      WebKitURIRequest* request = webkit_navigation_action_get_request(action);
      const std::string uri = request ? webkit_uri_request_get_uri(request) : "";
      if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        self->m_host.on_new_window_request(self->m_settings.label, uri);
        return TRUE;
      }
      if (!self->m_host.allows_navigation(self->m_settings.label, uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    } catch (...) {
      core::report_panic(core::panic_info_from_current_exception());
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent load_event, gpointer data) {
    try {
      // Committed: the top frame now shows a new document (fragment changes don't get here).
      if (load_event != WEBKIT_LOAD_COMMITTED) return;
      auto* self = static_cast<WebkitWindow*>(data);
      self->m_host.on_page_replaced(self->m_settings.label);
    } catch (...) {
      core::report_panic(core::panic_info_from_current_exception());
    }
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    try {
      auto* self = static_cast<WebkitWindow*>(data);
      WindowEvent event(self->m_settings.label, WindowEventKind::CloseRequested);
      // May destroy this object (the framework closes a window nobody kept); nothing touches it after.
      self->m_host.on_window_event(event);
    } catch (...) {
      core::report_panic(core::panic_info_from_current_exception());
    }
    return TRUE;  // the framework decides; GTK never destroys the window by itself
  }

  static void on_destroyed(GtkWidget*, gpointer data) { static_cast<WebkitWindow*>(data)->m_destroyed = true; }

  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) { return notify(data, WindowEventKind::Focused); }
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    return notify(data, WindowEventKind::Unfocused);
  }

  static gboolean notify(gpointer data, WindowEventKind kind) {
    try {
      auto* self = static_cast<WebkitWindow*>(data);
      WindowEvent event(self->m_settings.label, kind);
      self->m_host.on_window_event(event);
    } catch (...) {
      core::report_panic(core::panic_info_from_current_exception());
    }
    return FALSE;
  }

  WindowSettings m_settings;
  PageHost& m_host;
  MainPoster m_post;
  std::function<bool()> m_on_main;
  GObjectPtr<WebKitUserContentManager> m_content;
  GObjectPtr<GtkWindow> m_window;
  GObjectPtr<WebKitWebView> m_webview;  // also held by m_window while it lives
  CairoSurfacePtr m_backdrop;           // none without a backdrop
  bool m_destroyed = false;
};

}  // namespace

core::Result<std::unique_ptr<NativeWindow>> create_webkit_window(WebKitWebContext* context,
                                                                 const WindowSettings& settings, const std::string& url,
                                                                 const std::string& init_script, PageHost& host,
                                                                 MainPoster post_to_main,
                                                                 std::function<bool()> on_main_thread) {
  auto window = std::make_unique<WebkitWindow>(settings, host, std::move(post_to_main), std::move(on_main_thread));
  auto built = window->build(context, url, init_script);
  if (!built) return built.error();
  return std::unique_ptr<NativeWindow>(std::move(window));
}

}  // namespace tarnwick::framework::gtk
