#include "framework/app_core.h"

#include <algorithm>
#include <utility>

#include "core/panic.h"
#include "framework/access.h"
#include "framework/assets.h"
#include "framework/command_name.h"

namespace tarnwick::framework::detail {
namespace {}  // namespace

std::string window_init_script(const std::string& label) {
  return "window.__TARNWICK__ = Object.assign(window.__TARNWICK__ || {}, {windowLabel: " +
         core::json::write(core::json::Value(label)) + "});";
}

std::string event_dispatch_script(const std::string& event, std::int64_t handler_id, const core::json::Value& payload) {
  core::json::Value message = {{"event", event}, {"id", handler_id}, {"payload", payload}};
  return "(function(m){var t=window.__TARNWICK__;if(t&&typeof t.dispatchEvent==='function')t.dispatchEvent(m);})(" +
         core::json::write(message) + ");";
}

std::string channel_dispatch_script(std::int64_t channel_id, const core::json::Value& message) {
  core::json::Value envelope = {{"id", channel_id}, {"message", message}};
  return "(function(m){var t=window.__TARNWICK__;if(t&&typeof t.dispatchChannel==='function')t.dispatchChannel(m);})(" +
         core::json::write(envelope) + ");";
}

core::Result<std::string> local_page_address(const std::string& url) {
  if (url.find("://") != std::string::npos) {
    if (classify_page_origin(url).is_local()) return url;
    return core::Error("A window may only show the program's own pages, not " + url);
  }
  std::string_view path = url;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return std::string(local_origin) + "/" + std::string(path);
}

bool is_valid_window_label(const std::string& label) {
  return !label.empty() && std::all_of(label.begin(), label.end(), [](char character) {
    return std::isalnum(static_cast<unsigned char>(character)) || character == '-' || character == '/' ||
           character == ':' || character == '_';
  });
}

AppCore::AppCore(AppParts parts) : m_parts(std::move(parts)) {}

AppCore::~AppCore() = default;

std::shared_ptr<Plugin> AppCore::plugin(const std::string& name) const {
  for (const auto& candidate : m_parts.plugins) {
    if (candidate->name() == name) return candidate;
  }
  return nullptr;
}

core::Result<void> AppCore::setup_plugins() {
  auto app = handle();
  for (const auto& plugin : m_parts.plugins) {
    auto outcome = plugin->setup(app);
    if (!outcome) return core::Error("plugin " + plugin->name() + " failed to set up: " + outcome.error().message);
  }
  return core::ok();
}

// Windows -------------------------------------------------------------------------------------------

core::Result<void> AppCore::create_window(const WindowSettings& settings) {
  if (!is_valid_window_label(settings.label)) return core::Error("Invalid window label \"" + settings.label + "\"");
  auto address = local_page_address(settings.url);
  if (!address) return address.error();
  if (find_window(settings.label)) return core::Error("A window with the label " + settings.label + " already exists");
  auto native = m_parts.backend->create_window(settings, *address, window_init_script(settings.label), *this);
  if (!native) return native.error();
  std::lock_guard guard(m_windows_mutex);
  m_windows.emplace(settings.label, std::shared_ptr<NativeWindow>(std::move(*native)));
  return core::ok();
}

std::shared_ptr<NativeWindow> AppCore::find_window(const std::string& label) const {
  std::lock_guard guard(m_windows_mutex);
  auto found = m_windows.find(label);
  return found == m_windows.end() ? nullptr : found->second;
}

std::vector<std::string> AppCore::window_labels() const {
  std::lock_guard guard(m_windows_mutex);
  std::vector<std::string> labels;
  for (const auto& [label, window] : m_windows) labels.push_back(label);
  return labels;
}

core::Result<void> AppCore::close_window(const std::string& label) {
  std::shared_ptr<NativeWindow> window;
  {
    std::lock_guard guard(m_windows_mutex);
    auto found = m_windows.find(label);
    if (found == m_windows.end()) return core::Error("Window " + label + " not found", core::ErrorCode::NotFound);
    window = std::move(found->second);
    m_windows.erase(found);  // the label is free from here on, whatever the destruction does
  }
  drop_page_listeners(label);
  auto destroyed = window->destroy();
  WindowEvent event(label, WindowEventKind::Destroyed);
  on_window_event(event);
  return destroyed;
}

// Events --------------------------------------------------------------------------------------------

void AppCore::emit(const std::string& event, const core::json::Value& payload) {
  std::vector<Listener> targets;
  {
    std::lock_guard guard(m_listeners_mutex);
    for (const auto& listener : m_listeners) {
      if (listener.event == event) targets.push_back(listener);
    }
  }
  for (const auto& listener : targets) {
    if (listener.window_label) {
      if (auto window = find_window(*listener.window_label)) {
        window->evaluate_script(event_dispatch_script(event, listener.handler_id, payload));
      }
    } else if (listener.callback) {
      core::run_guarded([&] { listener.callback(payload); });
    }
  }
}

void AppCore::send_channel_message(const std::string& window_label, std::int64_t channel_id,
                                   const core::json::Value& message) {
  if (auto window = find_window(window_label)) window->evaluate_script(channel_dispatch_script(channel_id, message));
}

bool AppCore::close_resource(std::int64_t rid) {
  for (const auto& plugin : m_parts.plugins) {
    bool closed = false;
    core::run_guarded([&] { closed = plugin->close_resource(rid); });
    if (closed) return true;
  }
  return false;
}

EventId AppCore::listen(std::string event, EventCallback callback) {
  std::lock_guard guard(m_listeners_mutex);
  const EventId id = m_next_event_id++;
  m_listeners.push_back(Listener{id, std::move(event), std::nullopt, 0, std::move(callback)});
  return id;
}

EventId AppCore::listen_page(const std::string& window_label, std::string event, std::int64_t handler_id) {
  std::lock_guard guard(m_listeners_mutex);
  const EventId id = m_next_event_id++;
  m_listeners.push_back(Listener{id, std::move(event), window_label, handler_id, {}});
  return id;
}

void AppCore::tell_new_page_listeners(std::string event, CurrentPayload current) {
  CurrentPayload replaced;  // destroyed after the lock is released, like a removed listener
  std::lock_guard guard(m_listeners_mutex);
  replaced = std::exchange(m_current_payloads[std::move(event)], std::move(current));
}

void AppCore::tell_current_payload_later(EventId id) {
  {
    std::lock_guard guard(m_listeners_mutex);
    auto listener = std::find_if(m_listeners.begin(), m_listeners.end(),
                                 [id](const Listener& candidate) { return candidate.id == id; });
    if (listener == m_listeners.end() || !listener->window_label || !m_current_payloads.count(listener->event)) return;
  }
  // Queued rather than run now: the page's handler is in place once the listen's answer has reached it.
  std::weak_ptr<AppCore> weak_core = weak_from_this();
  if (!m_parts.backend->post([weak_core, id] {
        if (auto core = weak_core.lock()) core->tell_current_payload(id);
      })) {
    // The loop has ended; no page is left to tell.
  }
}

void AppCore::tell_current_payload(EventId id) {
  Listener listener;
  CurrentPayload current;
  {
    std::lock_guard guard(m_listeners_mutex);
    auto found = std::find_if(m_listeners.begin(), m_listeners.end(),
                              [id](const Listener& candidate) { return candidate.id == id; });
    // A listener removed in the meantime (its page went, or it unlistened) hears nothing.
    if (found == m_listeners.end() || !found->window_label) return;
    auto source = m_current_payloads.find(found->event);
    if (source == m_current_payloads.end() || !source->second) return;
    listener = *found;
    current = source->second;
  }
  std::optional<core::json::Value> payload;
  if (!core::run_guarded([&] { payload = current(); }) || !payload) return;
  if (auto window = find_window(*listener.window_label)) {
    window->evaluate_script(event_dispatch_script(listener.event, listener.handler_id, *payload));
  }
}

template <typename Match>
void AppCore::remove_listeners(Match match) {
  std::vector<Listener> removed;  // callbacks are destroyed after the lock is released
  std::lock_guard guard(m_listeners_mutex);
  auto split = std::stable_partition(m_listeners.begin(), m_listeners.end(),
                                     [&](const Listener& listener) { return !match(listener); });
  std::move(split, m_listeners.end(), std::back_inserter(removed));
  m_listeners.erase(split, m_listeners.end());
}

void AppCore::unlisten(EventId id) {
  remove_listeners([id](const Listener& listener) { return listener.id == id; });
}

void AppCore::unlisten_page(const std::string& window_label, const std::string& event, EventId id) {
  remove_listeners([&](const Listener& listener) {
    return listener.id == id && listener.window_label == window_label && listener.event == event;
  });
}

void AppCore::drop_page_listeners(const std::string& window_label) {
  remove_listeners([&](const Listener& listener) { return listener.window_label == window_label; });
}

// The run sequence ----------------------------------------------------------------------------------

int AppCore::run(RunEventHandler on_run_event) {
  m_on_run_event = std::move(on_run_event);
  const int status = m_parts.backend->run([this] { start_loop(); });
  RunEvent exited{RunEventKind::Exit, false, status};
  deliver_run_event(exited);
  return status;
}

void AppCore::start_loop() {
  const bool started = core::run_guarded([this] {
    for (const auto& settings : m_parts.context.config.windows) {
      if (!settings.create_at_start) continue;
      auto created = create_window(settings);
      if (!created) core::panic("failed to create the window " + settings.label + ": " + created.error().message);
    }
    if (m_parts.setup) {
      auto app = handle();
      auto outcome = m_parts.setup(app);
      if (!outcome) core::panic("setup failed: " + outcome.error().message);
    }
  });
  if (!started) {
    m_parts.backend->quit(101);
    return;
  }
  deliver_run_event(RunEvent{RunEventKind::Ready, false, 0});
}

void AppCore::deliver_run_event(const RunEvent& event) {
  auto app = handle();
  for (const auto& plugin : m_parts.plugins) core::run_guarded([&] { plugin->on_run_event(app, event); });
  if (m_on_run_event) core::run_guarded([&] { m_on_run_event(app, event); });
}

void AppCore::exit(int code) {
  auto self = shared_from_this();
  auto quit = [self, code] {
    self->deliver_run_event(RunEvent{RunEventKind::ExitRequested, false, code});
    self->m_parts.backend->quit(code);
  };
  if (m_parts.backend->is_main_thread()) {
    quit();
  } else if (!m_parts.backend->post(quit)) {
    // The loop has already ended; nothing is left to stop.
  }
}

void AppCore::shutdown() {
  if (m_shut_down.exchange(true)) return;
  std::map<std::string, std::shared_ptr<NativeWindow>> windows;
  {
    std::lock_guard guard(m_windows_mutex);
    windows.swap(m_windows);
  }
  for (auto& [label, window] : windows) {
    // The loop is over: a window that can't be destroyed cleanly is released with the process.
    (void)window->destroy();
  }
  windows.clear();
  std::vector<Listener> listeners;
  std::map<std::string, CurrentPayload> current_payloads;
  {
    std::lock_guard guard(m_listeners_mutex);
    listeners.swap(m_listeners);
    current_payloads.swap(m_current_payloads);
  }
  listeners.clear();
  current_payloads.clear();
  m_states.clear();
  m_on_run_event = nullptr;
  m_parts.invoke_handler = nullptr;
  m_parts.setup = nullptr;
  m_parts.window_event_handlers.clear();
  m_parts.plugins.clear();
}

// PageHost ------------------------------------------------------------------------------------------

void AppCore::on_page_message(const std::string& window_label, const std::string& page_url,
                              std::string_view message_json, InvokeReply reply) {
  auto message = core::json::parse_strict(message_json);
  if (!message || !message->is_object() || !message->contains("cmd") || !(*message)["cmd"].is_string()) {
    reply.reject("Invalid command call: expected an object {cmd, args} with a text \"cmd\"");
    return;
  }
  InvokeRequest request;
  request.command = (*message)["cmd"].get<std::string>();
  auto args = message->find("args");
  // The program's commands take any payload (one that is not an object has no arguments); the
  // framework's modules read theirs from an object.
  request.args = args == message->end() || args->is_null() ? core::json::Value::object() : *args;
  request.source = InvokeSource{window_label, window_label, classify_page_origin(page_url)};

  auto authorization = m_parts.context.authority->authorize(request.command, request.source);
  if (!authorization) {
    reply.reject(authorization.error().message);
    return;
  }
  if (authorization->kind == Authorization::Kind::FrameworkCommand) {
    if (!request.args.is_object()) {
      reply.reject("Invalid command call: \"args\" of " + request.command + " must be an object");
      return;
    }
    route_framework_command(request, *authorization, reply);
    return;
  }
  auto app = handle();
  bool handled = false;
  const bool finished =
      core::run_guarded([&] { handled = m_parts.invoke_handler && m_parts.invoke_handler(app, request, reply); });
  if (!finished) {
    reply.reject("Command " + request.command + " failed");
  } else if (!handled) {
    reply.reject(command_not_found(request.command));
  }
}

void AppCore::route_framework_command(const InvokeRequest& request, const Authorization& authorization,
                                      InvokeReply reply) {
  auto name = parse_framework_command(request.command).value_or(FrameworkCommandName{});
  auto target = plugin(name.module);
  if (!target || !name.command) {
    reply.reject(plugin_not_found(name.module));
    return;
  }
  PluginCall call{std::move(*name.command), request.args, request.source, authorization.command_scopes,
                  authorization.global_scope};
  auto app = handle();
  bool handled = false;
  const bool finished = core::run_guarded([&] { handled = target->handle_command(app, call, reply); });
  if (!finished) {
    reply.reject("Command " + call.command + " failed");
  } else if (!handled) {
    reply.reject(command_not_found(call.command));
  }
}

std::optional<AssetResponse> AppCore::on_asset_request(std::string_view url_path) {
  if (!m_parts.context.assets) return std::nullopt;
  return resolve_asset_request(*m_parts.context.assets, url_path);
}

bool AppCore::allows_navigation(const std::string& window_label, const std::string& url) {
  (void)window_label;
  return classify_page_origin(url).is_local();
}

void AppCore::on_new_window_request(const std::string& window_label, const std::string& url) {
  (void)window_label;
  auto app = handle();
  for (const auto& plugin : m_parts.plugins) {
    bool taken = false;
    core::run_guarded([&] { taken = plugin->on_new_window_request(app, url); });
    if (taken) return;
  }
}

void AppCore::on_window_event(WindowEvent& event) {
  auto app = handle();
  for (const auto& handler : m_parts.window_event_handlers) core::run_guarded([&] { handler(app, event); });
  if (event.kind() == WindowEventKind::CloseRequested && !event.close_prevented()) {
    // Nobody kept the window: close it the way an explicit close does.
    (void)close_window(event.label());
  }
}

void AppCore::on_page_replaced(const std::string& window_label) {
  // A new page numbers its handlers from 1 again; the old page's subscriptions would reach the wrong ones.
  drop_page_listeners(window_label);
}

}  // namespace tarnwick::framework::detail
