#include "framework/app_handle.h"

#include <algorithm>

#include "framework/app_core.h"

namespace tarnwick::framework {

AppHandle::AppHandle(std::shared_ptr<detail::AppCore> core) : m_core(std::move(core)) {}

std::optional<Window> AppHandle::get_window(const std::string& label) const {
  if (!m_core->find_window(label)) return std::nullopt;
  return Window(m_core, label);
}

std::vector<std::string> AppHandle::window_labels() const { return m_core->window_labels(); }

core::Result<std::vector<WindowFrame>> AppHandle::shown_window_frames(std::vector<std::string> passed_over) const {
  auto core = m_core;
  return run_on_main([core, passed_over = std::move(passed_over)] {
    std::vector<WindowFrame> frames;
    for (const std::string& label : core->window_labels()) {
      if (std::find(passed_over.begin(), passed_over.end(), label) != passed_over.end()) continue;
      auto window = core->find_window(label);
      if (!window) continue;  // closed since it was listed
      auto visible = window->is_visible();
      if (!visible || !*visible) continue;
      auto bounds = window->outer_bounds();
      if (bounds) frames.push_back({label, *bounds});
    }
    return frames;
  });
}

core::Result<Window> AppHandle::create_window(WindowSettings settings) const {
  auto core = m_core;
  std::string label = settings.label;
  auto created = run_on_main([core, settings = std::move(settings)] { return core->create_window(settings); });
  if (!created) return created.error();
  if (!*created) return created->error();
  return Window(m_core, std::move(label));
}

core::Result<void> AppHandle::emit(const std::string& event, core::json::Value payload) const {
  if (!is_valid_event_name(event)) return core::Error("Invalid event name \"" + event + "\"");
  if (on_main_thread()) {
    m_core->emit(event, payload);
    return core::ok();
  }
  // Weak: a message still queued when the application ends must not keep it alive (a cycle through
  // the main queue, which the application owns).
  std::weak_ptr<detail::AppCore> weak_core = m_core;
  if (!post_to_main([weak_core, event, payload = std::move(payload)] {
        if (auto core = weak_core.lock()) core->emit(event, payload);
      })) {
    return core::Error(main_loop_ended_text, core::ErrorCode::Unavailable);
  }
  return core::ok();
}

core::Result<void> AppHandle::send_channel_message(const std::string& window_label, std::int64_t channel_id,
                                                   core::json::Value message) const {
  std::weak_ptr<detail::AppCore> weak_core = m_core;  // as for emit
  auto send = [weak_core, window_label, channel_id, message = std::move(message)] {
    if (auto core = weak_core.lock()) core->send_channel_message(window_label, channel_id, message);
  };
  if (on_main_thread()) {
    send();
    return core::ok();
  }
  if (!post_to_main(std::move(send))) return core::Error(main_loop_ended_text, core::ErrorCode::Unavailable);
  return core::ok();
}

EventId AppHandle::listen(std::string event, EventCallback callback) const {
  return m_core->listen(std::move(event), std::move(callback));
}

void AppHandle::unlisten(EventId id) const { m_core->unlisten(id); }

void AppHandle::tell_new_page_listeners(std::string event, CurrentPayload current) const {
  m_core->tell_new_page_listeners(std::move(event), std::move(current));
}

bool AppHandle::on_main_thread() const { return m_core->backend().is_main_thread(); }

bool AppHandle::post_to_main(std::function<void()> task) const { return m_core->backend().post(std::move(task)); }

void AppHandle::exit(int code) const { m_core->exit(code); }

const AppConfiguration& AppHandle::config() const { return m_core->context().config; }

const PackageDetails& AppHandle::package_info() const { return m_core->context().package; }

const AssetSource& AppHandle::assets() const { return *m_core->context().assets; }

std::optional<IconView> AppHandle::default_window_icon() const { return m_core->context().default_window_icon; }

std::shared_ptr<Plugin> AppHandle::plugin(const std::string& name) const { return m_core->plugin(name); }

StateRegistry& AppHandle::states() const { return m_core->states(); }

}  // namespace tarnwick::framework
