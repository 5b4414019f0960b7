#include "framework/fake/fake_backend.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace tarnwick::framework::fake {
namespace {

class FakeWindow final : public NativeWindow {
 public:
  explicit FakeWindow(std::shared_ptr<FakeWindowState> state) : m_state(std::move(state)) {}

  core::Result<void> show() override {
    return request("show", [&] {
      m_state->visible = true;
      if (m_state->settings.focused && m_state->settings.focusable) m_state->focused = true;
    });
  }
  core::Result<void> hide() override {
    return request("hide", [&] {
      m_state->visible = false;
      m_state->focused = false;
    });
  }
  core::Result<void> unminimize() override {
    return request("unminimize", [&] { m_state->minimized = false; });
  }
  core::Result<void> focus() override {
    return request("focus", [&] {
      m_state->focused = true;
      m_state->visible = true;
    });
  }
  core::Result<void> destroy() override {
    return request("destroy", [&] {
      m_state->destroyed = true;
      m_state->visible = false;
    });
  }
  core::Result<void> set_position(system::Point position) override {
    return request("set_position", [&] { m_state->position = position; });
  }
  core::Result<void> set_size(system::Size size) override {
    return request("set_size", [&] { m_state->size = size; });
  }
  core::Result<void> set_ignore_cursor_events(bool ignore) override {
    return request("set_ignore_cursor_events", [&] { m_state->ignore_cursor_events = ignore; });
  }
  core::Result<void> set_paint_shape(const PaintShape& shape) override {
    return request("set_paint_shape", [&] { m_state->paint_shape = shape; });
  }
  core::Result<void> raise_above_others() override {
    return request("raise_above_others", [&] { m_state->raised_above_others = true; });
  }
  core::Result<void> start_dragging() override {
    return request("start_dragging", [&] { ++m_state->drags; });
  }
  core::Result<system::Point> position() const override { return m_state->position; }
  core::Result<system::Size> size() const override { return m_state->size; }
  core::Result<system::Rect> outer_bounds() const override {
    return system::Rect{m_state->position.x, m_state->position.y, m_state->size.width, m_state->size.height};
  }
  core::Result<bool> is_visible() const override { return m_state->visible && !m_state->minimized; }
  core::Result<std::uint64_t> native_id() const override { return m_state->native_id; }
  void evaluate_script(const std::string& script) override {
    if (!m_state->destroyed) m_state->scripts.push_back(script);
  }

 private:
  template <typename Change>
  core::Result<void> request(const std::string& name, Change change) {
    if (m_state->destroyed) return core::Error("Window " + m_state->settings.label + " is closed");
    m_state->requests.push_back(name);
    if (m_state->fail_next == name) {
      m_state->fail_next.reset();
      return core::Error("fake " + name + " failure");
    }
    change();
    return core::ok();
  }

  std::shared_ptr<FakeWindowState> m_state;
};

}  // namespace

FakeBackend::FakeBackend() : m_main_thread(std::this_thread::get_id()) {
  m_queue = std::make_shared<MainQueue>([this] {
    std::lock_guard guard(m_wake_mutex);
    m_woken.notify_all();
  });
}

FakeBackend::~FakeBackend() { m_queue->close(); }

bool FakeBackend::is_main_thread() const { return std::this_thread::get_id() == m_main_thread; }

bool FakeBackend::post(std::function<void()> task) { return m_queue->push(std::move(task)); }

core::Result<std::unique_ptr<NativeWindow>> FakeBackend::create_window(const WindowSettings& settings,
                                                                       const std::string& url,
                                                                       const std::string& init_script, PageHost& host) {
  m_host = &host;
  if (m_fail_next_creation) {
    auto message = std::move(*m_fail_next_creation);
    m_fail_next_creation.reset();
    return core::Error(std::move(message));
  }
  auto state = std::make_shared<FakeWindowState>();
  state->settings = settings;
  state->url = url;
  state->init_script = init_script;
  state->size = system::Size{settings.width, settings.height};
  state->position = system::Point{settings.x.value_or(0), settings.y.value_or(0)};
  state->native_id = m_next_native_id++;
  state->ignore_cursor_events = settings.ignore_cursor_events;
  state->paint_shape = settings.paint_shape;
  state->visible = settings.visible;
  state->focused = settings.visible && settings.focused && settings.focusable;
  m_windows[settings.label] = state;
  return std::unique_ptr<NativeWindow>(std::make_unique<FakeWindow>(state));
}

void FakeBackend::set_default_icon(const IconView& icon) { m_default_icon = icon; }

core::Result<std::unique_ptr<NativeTray>> FakeBackend::create_tray(const TrayState& state, TrayItemHandler on_item) {
  auto tray_state = std::make_shared<FakeTrayState>();
  tray_state->shown = state;
  tray_state->on_item = std::move(on_item);
  m_trays[state.id] = tray_state;
  return std::unique_ptr<NativeTray>(std::make_unique<FakeTray>(tray_state));
}

std::shared_ptr<FakeTrayState> FakeBackend::tray(const std::string& id) const {
  auto found = m_trays.find(id);
  return found == m_trays.end() ? nullptr : found->second;
}

bool FakeBackend::choose_tray_item(const std::string& id, const std::string& item_id) {
  auto state = tray(id);
  if (!state || state->destroyed || !state->on_item) return false;
  auto on_item = state->on_item;  // the handler may remove the tray
  on_item(item_id);
  return true;
}

int FakeBackend::run(std::function<void()> on_started) {
  on_started();
  while (!m_quit) {
    if (drain() > 0) continue;
    std::unique_lock lock(m_wake_mutex);
    m_woken.wait(lock, [&] { return m_queue->pending() > 0 || m_quit; });
  }
  m_queue->close();
  return m_exit_status;
}

void FakeBackend::quit(int status) {
  std::lock_guard guard(m_wake_mutex);
  m_quit = true;
  m_exit_status = status;
  m_woken.notify_all();
}

std::size_t FakeBackend::pending() const { return m_queue->pending(); }

std::size_t FakeBackend::drain() {
  std::size_t total = 0;
  while (std::size_t ran = m_queue->drain()) total += ran;
  return total;
}

std::shared_ptr<FakeWindowState> FakeBackend::window(const std::string& label) const {
  auto found = m_windows.find(label);
  return found == m_windows.end() ? nullptr : found->second;
}

void FakeBackend::fail_next_window_creation(std::string message) { m_fail_next_creation = std::move(message); }

std::optional<core::Result<core::json::Value>> FakeBackend::page_call(const std::string& label,
                                                                      const std::string& message_json,
                                                                      std::optional<std::string> page_url) {
  auto answer = std::make_shared<std::optional<core::Result<core::json::Value>>>();
  auto state = window(label);
  const std::string url = page_url ? *page_url : (state ? state->url : std::string());
  {
    InvokeReply reply([answer](core::Result<core::json::Value> outcome) { *answer = std::move(outcome); });
    if (m_host) m_host->on_page_message(label, url, message_json, reply);
  }
  drain();
  return *answer;
}

void FakeBackend::request_close(const std::string& label) {
  WindowEvent event(label, WindowEventKind::CloseRequested);
  if (m_host) m_host->on_window_event(event);
}

void FakeBackend::reload_page(const std::string& label) {
  if (m_host) m_host->on_page_replaced(label);
}

std::optional<AssetResponse> FakeBackend::request_asset(const std::string& url_path) {
  return m_host ? m_host->on_asset_request(url_path) : std::nullopt;
}

bool FakeBackend::allows_navigation(const std::string& label, const std::string& url) {
  return m_host && m_host->allows_navigation(label, url);
}

void FakeBackend::open_new_window(const std::string& label, const std::string& url) {
  if (m_host) m_host->on_new_window_request(label, url);
}

}  // namespace tarnwick::framework::fake
