#pragma once
// The application's shared inside, behind every `AppHandle`: the window registry, the listeners, the
// bridge from page messages to commands and the run sequence. Internal to the framework. Window work
// and page messages run on the main thread; the registry and the listener tables have their own locks
// so that look-ups and listener changes work from any thread. Locks are never held across window work,
// script evaluation or a callback.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_builder.h"
#include "framework/backend.h"
#include "framework/plugin.h"
#include "framework/state.h"

namespace tarnwick::framework::detail {

struct AppParts {
  AppContext context;
  std::unique_ptr<Backend> backend;
  std::vector<std::shared_ptr<Plugin>> plugins;  // built-in modules first, then registration order
  SetupHook setup;
  std::vector<WindowEventHandler> window_event_handlers;
  InvokeHandler invoke_handler;
};

class AppCore final : public PageHost, public std::enable_shared_from_this<AppCore> {
 public:
  explicit AppCore(AppParts parts);
  AppCore(const AppCore&) = delete;
  AppCore& operator=(const AppCore&) = delete;
  ~AppCore() override;

  AppHandle handle() { return AppHandle(shared_from_this()); }
  Backend& backend() { return *m_parts.backend; }
  const AppContext& context() const { return m_parts.context; }
  StateRegistry& states() { return m_states; }
  std::shared_ptr<Plugin> plugin(const std::string& name) const;
  core::Result<void> setup_plugins();

  // Windows.
  core::Result<void> create_window(const WindowSettings& settings);  // main thread
  std::shared_ptr<NativeWindow> find_window(const std::string& label) const;
  std::vector<std::string> window_labels() const;
  core::Result<void> close_window(const std::string& label);  // main thread

  // Events.
  void emit(const std::string& event, const core::json::Value& payload);  // main thread
  EventId listen(std::string event, EventCallback callback);
  EventId listen_page(const std::string& window_label, std::string event, std::int64_t handler_id);
  void unlisten(EventId id);
  // A page may end only its own window's subscriptions, never a program listener or another page's.
  void unlisten_page(const std::string& window_label, const std::string& event, EventId id);
  void tell_new_page_listeners(std::string event, CurrentPayload current);
  // Queues the current payload of the page listener `id`'s event for that listener alone, when its
  // event has a source; the listen's answer has gone out before the queued work runs.
  void tell_current_payload_later(EventId id);

  // Channels: a message to the channel `channel_id` of the page in `window_label`. Main thread.
  void send_channel_message(const std::string& window_label, std::int64_t channel_id, const core::json::Value& message);

  // Resources: true when a plugin owned `rid` and let it go.
  bool close_resource(std::int64_t rid);

  // The run sequence.
  int run(RunEventHandler on_run_event);
  void exit(int code);
  void shutdown();

  // PageHost.
  void on_page_message(const std::string& window_label, const std::string& page_url, std::string_view message_json,
                       InvokeReply reply) override;
  std::optional<AssetResponse> on_asset_request(std::string_view url_path) override;
  bool allows_navigation(const std::string& window_label, const std::string& url) override;
  void on_new_window_request(const std::string& window_label, const std::string& url) override;
  void on_window_event(WindowEvent& event) override;
  void on_page_replaced(const std::string& window_label) override;

 private:
  struct Listener {
    EventId id = 0;
    std::string event;
    std::optional<std::string> window_label;  // a page's listener
    std::int64_t handler_id = 0;
    EventCallback callback;  // a program listener
  };

  void start_loop();
  void deliver_run_event(const RunEvent& event);
  void route_framework_command(const InvokeRequest& request, const Authorization& authorization, InvokeReply reply);
  void drop_page_listeners(const std::string& window_label);
  void tell_current_payload(EventId id);  // main thread
  template <typename Match>
  void remove_listeners(Match match);

  AppParts m_parts;
  StateRegistry m_states;
  RunEventHandler m_on_run_event;
  std::atomic<bool> m_shut_down{false};

  mutable std::mutex m_windows_mutex;
  std::map<std::string, std::shared_ptr<NativeWindow>> m_windows;  // Guarded by m_windows_mutex.

  mutable std::mutex m_listeners_mutex;
  std::vector<Listener> m_listeners;                         // Guarded by m_listeners_mutex.
  EventId m_next_event_id = 1;                               // Guarded by m_listeners_mutex.
  std::map<std::string, CurrentPayload> m_current_payloads;  // Guarded by m_listeners_mutex.
};

// The script that makes a page know its window before its own scripts run.
std::string window_init_script(const std::string& label);
// The script that hands one event to a page listener.
std::string event_dispatch_script(const std::string& event, std::int64_t handler_id, const core::json::Value& payload);
// The script that hands one message to a page's channel.
std::string channel_dispatch_script(std::int64_t channel_id, const core::json::Value& message);
// An absolute app://localhost/ address for a window's url setting, or an error for anything else.
core::Result<std::string> local_page_address(const std::string& url);
bool is_valid_window_label(const std::string& label);

}  // namespace tarnwick::framework::detail
