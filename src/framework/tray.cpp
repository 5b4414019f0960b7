#include "framework/tray.h"

#include <memory>
#include <mutex>
#include <utility>

#include "core/panic.h"
#include "framework/app_core.h"
#include "framework/backend.h"

namespace tarnwick::framework {
namespace {

struct TrayEntry {
  TrayState state;  // Guarded by TrayStore::mutex.
  MenuEventHandler handler;
  std::unique_ptr<NativeTray> native;  // main thread
};

// The application's tray icons, kept as managed state. The lock covers the list and each entry's
// state; native work happens on the main thread outside it.
struct TrayStore {
  std::mutex mutex;
  std::vector<std::shared_ptr<TrayEntry>> entries;  // Guarded by mutex.

  std::shared_ptr<TrayEntry> find(const std::string& id) {
    std::lock_guard guard(mutex);
    for (const auto& entry : entries) {
      if (entry->state.id == id) return entry;
    }
    return nullptr;
  }
};

std::shared_ptr<TrayStore> store_of(const AppHandle& app) {
  if (auto store = app.state<TrayStore>()) return store;
  app.manage(std::make_shared<TrayStore>());  // a lost race leaves the other thread's store in place
  return app.state<TrayStore>();
}

core::Error no_tray(const std::string& id) {
  return core::Error("no tray icon with the id " + id, core::ErrorCode::NotFound);
}

// Runs `change` on the main thread against the icon's native tray (given what it shows now) and, when it
// succeeds, `record` on its kept state.
template <typename Change, typename Record>
core::Result<void> update(const AppHandle& app, const std::string& id, Change change, Record record) {
  auto outcome = app.run_on_main([app, id, change, record]() -> core::Result<void> {
    auto store = store_of(app);
    auto entry = store->find(id);
    if (!entry) return no_tray(id);
    TrayState current;
    {
      std::lock_guard guard(store->mutex);
      current = entry->state;
    }
    if (auto changed = change(*entry->native, current); !changed) return changed;
    std::lock_guard guard(store->mutex);
    record(entry->state);
    return core::ok();
  });
  if (!outcome) return outcome.error();
  return *outcome;
}

// A choice from an icon's menu, on the main thread: a check item flips its mark, then the handler runs.
void on_menu_item(const std::weak_ptr<detail::AppCore>& weak_core, const std::string& tray_id,
                  const std::string& item_id) {
  auto core = weak_core.lock();
  if (!core) return;
  AppHandle app(core);
  auto store = store_of(app);
  auto entry = store->find(tray_id);
  if (!entry) return;
  {
    std::lock_guard guard(store->mutex);
    if (MenuItem* item = entry->state.menu.find(item_id); item != nullptr && item->checked) {
      item->checked = !*item->checked;
    }
  }
  if (entry->handler) core::run_guarded([&] { entry->handler(app, MenuEvent{item_id}); });
}

}  // namespace

TrayIcon::TrayIcon(AppHandle app, std::string id) : m_app(std::move(app)), m_id(std::move(id)) {}

core::Result<void> TrayIcon::set_menu(Menu menu) const {
  return update(
      m_app, m_id, [menu](NativeTray& native, const TrayState&) { return native.set_menu(menu); },
      [menu](TrayState& state) { state.menu = menu; });
}

core::Result<void> TrayIcon::set_icon(std::optional<Image> icon) const {
  if (icon && !icon->is_valid()) return core::Error("the tray image's size and pixels do not agree");
  return update(
      m_app, m_id,
      [icon](NativeTray& native, const TrayState& current) { return native.set_icon(icon, current.icon_is_template); },
      [icon](TrayState& state) { state.icon = icon; });
}

core::Result<void> TrayIcon::set_icon_as_template(bool is_template) const {
  return update(
      m_app, m_id,
      [is_template](NativeTray& native, const TrayState& current) {
        return native.set_icon(current.icon, is_template);
      },
      [is_template](TrayState& state) { state.icon_is_template = is_template; });
}

core::Result<void> TrayIcon::set_tooltip(std::string tooltip) const {
  return update(
      m_app, m_id, [tooltip](NativeTray& native, const TrayState&) { return native.set_tooltip(tooltip); },
      [tooltip](TrayState& state) { state.tooltip = tooltip; });
}

core::Result<void> TrayIcon::set_title(std::string title) const {
  return update(
      m_app, m_id, [title](NativeTray& native, const TrayState&) { return native.set_title(title); },
      [title](TrayState& state) { state.title = title; });
}

core::Result<void> TrayIcon::set_visible(bool visible) const {
  return update(
      m_app, m_id, [visible](NativeTray& native, const TrayState&) { return native.set_visible(visible); },
      [visible](TrayState& state) { state.visible = visible; });
}

core::Result<TrayState> TrayIcon::state() const {
  auto store = store_of(m_app);
  auto entry = store->find(m_id);
  if (!entry) return no_tray(m_id);
  std::lock_guard guard(store->mutex);
  return entry->state;
}

TrayIconBuilder::TrayIconBuilder(std::string id) { m_state.id = std::move(id); }

TrayIconBuilder& TrayIconBuilder::menu(Menu menu) {
  m_state.menu = std::move(menu);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::icon(Image icon) {
  m_state.icon = std::move(icon);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::icon_as_template(bool is_template) {
  m_state.icon_is_template = is_template;
  return *this;
}
TrayIconBuilder& TrayIconBuilder::tooltip(std::string tooltip) {
  m_state.tooltip = std::move(tooltip);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::title(std::string title) {
  m_state.title = std::move(title);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::on_menu_event(MenuEventHandler handler) {
  m_handler = std::move(handler);
  return *this;
}

core::Result<TrayIcon> TrayIconBuilder::build(const AppHandle& app) {
  if (m_state.id.empty()) return core::Error("a tray icon needs an id");
  if (m_state.icon && !m_state.icon->is_valid()) return core::Error("the tray image's size and pixels do not agree");
  auto built = app.run_on_main([app, state = m_state, handler = m_handler]() -> core::Result<void> {
    auto store = store_of(app);
    if (store->find(state.id)) return core::Error("a tray icon with the id " + state.id + " already exists");
    std::weak_ptr<detail::AppCore> weak_core = app.core();
    auto native = app.core()->backend().create_tray(
        state, [weak_core, id = state.id](const std::string& item_id) { on_menu_item(weak_core, id, item_id); });
    if (!native) return native.error();
    auto entry = std::make_shared<TrayEntry>(TrayEntry{state, handler, std::move(*native)});
    std::lock_guard guard(store->mutex);
    store->entries.push_back(std::move(entry));
    return core::ok();
  });
  if (!built) return built.error();
  if (!*built) return built->error();
  return TrayIcon(app, m_state.id);
}

std::vector<TrayIcon> tray_icons(const AppHandle& app) {
  auto store = store_of(app);
  std::vector<TrayIcon> icons;
  std::lock_guard guard(store->mutex);
  for (const auto& entry : store->entries) icons.emplace_back(app, entry->state.id);
  return icons;
}

std::optional<TrayIcon> tray_by_id(const AppHandle& app, const std::string& id) {
  if (!store_of(app)->find(id)) return std::nullopt;
  return TrayIcon(app, id);
}

bool remove_tray_by_id(const AppHandle& app, const std::string& id) {
  auto removed = app.run_on_main([app, id] {
    auto store = store_of(app);
    std::shared_ptr<TrayEntry> entry;
    {
      std::lock_guard guard(store->mutex);
      for (auto it = store->entries.begin(); it != store->entries.end(); ++it) {
        if ((*it)->state.id == id) {
          entry = *it;
          store->entries.erase(it);
          break;
        }
      }
    }
    return entry != nullptr;  // the native icon goes with the last reference, here on the main thread
  });
  return removed && *removed;
}

}  // namespace tarnwick::framework
