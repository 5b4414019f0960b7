#include "framework/gtk/gtk_backend.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <thread>
#include <utility>

#include "core/panic.h"
#include "framework/gtk/appindicator_tray.h"
#include "framework/gtk/gtk_handles.h"
#include "framework/gtk/webkit_window.h"
#include "framework/main_queue.h"

namespace tarnwick::framework::gtk {

constexpr const char* asset_scheme = "app";

struct GtkBackend::Impl {
  std::thread::id main_thread = std::this_thread::get_id();
  std::shared_ptr<MainQueue> queue;
  GObjectPtr<WebKitWebContext> web_context;
  GObjectPtr<GdkPixbuf> default_icon;
  PageHost* host = nullptr;  // the framework; outlives every window and request
  bool running = false;
  bool quit_requested = false;
  int exit_status = 0;
};

namespace {

gboolean drain_queue(gpointer data) {
  try {
    auto* queue = static_cast<std::weak_ptr<MainQueue>*>(data);
    if (auto alive = queue->lock()) alive->drain();
  } catch (...) {
    core::report_panic(core::panic_info_from_current_exception());
  }
  return G_SOURCE_REMOVE;
}

void delete_weak_queue(gpointer data) { delete static_cast<std::weak_ptr<MainQueue>*>(data); }

void finish_with_error(WebKitURISchemeRequest* request, const std::string& message) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  try {
    auto* impl = static_cast<GtkBackend::Impl*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::optional<AssetResponse> asset;
    if (impl->host) asset = impl->host->on_asset_request(path ? path : "/");
    if (!asset) {
      finish_with_error(request, "no such asset");
      return;
    }
    const auto size = static_cast<gint64>(asset->body.size());
    auto* body = new std::string(std::move(asset->body));
    GBytesPtr bytes(g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, body));
    auto stream = adopt_gobject(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto response = adopt_gobject(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    webkit_uri_scheme_response_set_content_type(response.get(), asset->content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    // The response's MIME type doesn't reach the page's view of the headers; state it there too.
    soup_message_headers_append(headers, "Content-Type", asset->content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  } catch (...) {
    core::report_panic(core::panic_info_from_current_exception());
    finish_with_error(request, "asset request failed");
  }
}

}  // namespace

core::Result<std::unique_ptr<GtkBackend>> GtkBackend::create() {
  if (!gtk_init_check(nullptr, nullptr)) {
    return core::Error("Cannot open the X display (is DISPLAY set?)", core::ErrorCode::Unavailable);
  }
  auto impl = std::make_unique<Impl>();
  // The wake function schedules one idle drain; the source holds the queue weakly.
  auto queue_holder = std::make_shared<std::weak_ptr<MainQueue>>();
  impl->queue = std::make_shared<MainQueue>([queue_holder] {
    g_idle_add_full(G_PRIORITY_DEFAULT, drain_queue, new std::weak_ptr<MainQueue>(*queue_holder), delete_weak_queue);
  });
  *queue_holder = impl->queue;

  // One context for every window: the scheme can be registered once per context only.
  impl->web_context = adopt_gobject(webkit_web_context_new());
  auto* security = webkit_web_context_get_security_manager(impl->web_context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, asset_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, asset_scheme);
  auto backend = std::unique_ptr<GtkBackend>(new GtkBackend(std::move(impl)));
  webkit_web_context_register_uri_scheme(backend->m_impl->web_context.get(), asset_scheme, serve_asset,
                                         backend->m_impl.get(), nullptr);
  return backend;
}

GtkBackend::GtkBackend(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

GtkBackend::~GtkBackend() { m_impl->queue->close(); }

bool GtkBackend::is_main_thread() const { return std::this_thread::get_id() == m_impl->main_thread; }

bool GtkBackend::post(std::function<void()> task) { return m_impl->queue->push(std::move(task)); }

core::Result<std::unique_ptr<NativeWindow>> GtkBackend::create_window(const WindowSettings& settings,
                                                                      const std::string& url,
                                                                      const std::string& init_script, PageHost& host) {
  m_impl->host = &host;
  auto* impl = m_impl.get();
  return create_webkit_window(
      impl->web_context.get(), settings, url, init_script, host,
      [impl](std::function<void()> task) { return impl->queue->push(std::move(task)); },
      [impl] { return std::this_thread::get_id() == impl->main_thread; });
}

void GtkBackend::set_default_icon(const IconView& icon) {
  if (icon.rgba.size() < static_cast<std::size_t>(icon.width) * icon.height * 4) return;
  // Lent without a copy: the icon's bytes are constant data of the program.
  m_impl->default_icon = adopt_gobject(
      gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                               static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr));
  gtk_window_set_default_icon(m_impl->default_icon.get());
}

core::Result<std::unique_ptr<NativeTray>> GtkBackend::create_tray(const TrayState& state, TrayItemHandler on_item) {
  auto tray = AppIndicatorTray::create(state, std::move(on_item));
  if (!tray) return tray.error();
  return std::unique_ptr<NativeTray>(std::move(*tray));
}

int GtkBackend::run(std::function<void()> on_started) {
  m_impl->running = true;
  post(std::move(on_started));
  if (!m_impl->quit_requested) gtk_main();
  m_impl->running = false;
  // Work still queued can't run any more: dropping it tells its waiters that the loop has ended.
  m_impl->queue->close();
  return m_impl->exit_status;
}

void GtkBackend::quit(int status) {
  m_impl->exit_status = status;
  if (m_impl->quit_requested) return;
  m_impl->quit_requested = true;
  if (gtk_main_level() > 0) gtk_main_quit();
}

}  // namespace tarnwick::framework::gtk
