#include "framework/plugins/global_shortcut/global_shortcut.h"

#include <cstdio>
#include <utility>

#include "core/log.h"
#include "core/panic.h"

namespace tarnwick::framework {

GlobalShortcutPlugin::GlobalShortcutPlugin(GlobalShortcutBackendFactory backend_factory,
                                           std::vector<Shortcut> shortcuts, GlobalShortcutHandler handler)
    : m_backend_factory(std::move(backend_factory)), m_shortcuts(std::move(shortcuts)), m_handler(std::move(handler)) {}

core::Result<void> GlobalShortcutPlugin::setup(AppHandle& app) {
  if (!m_backend_factory) return core::ok();
  std::weak_ptr<detail::AppCore> weak_core = app.core();
  std::weak_ptr<GlobalShortcutPlugin> weak_self = weak_from_this();
  auto backend = m_backend_factory([weak_self, weak_core](const Shortcut& shortcut, ShortcutState state) {
    auto core = weak_core.lock();
    auto self = weak_self.lock();
    if (!core || !self || !self->m_handler) return;
    AppHandle handle(core);
    // The program's handler: a panic there is reported like any other and stays out of the backend.
    core::run_guarded([&] { self->m_handler(handle, shortcut, state); });
  });
  if (!backend) {
    core::log::write("global shortcuts unavailable: " + backend.error().message);
    return core::ok();
  }
  m_backend = std::move(*backend);
  for (const Shortcut& shortcut : m_shortcuts) {
    if (auto registered = m_backend->register_shortcut(shortcut); !registered) {
      core::log::write("global shortcut " + to_string(shortcut) + " not registered: " + registered.error().message);
    }
  }
  return core::ok();
}

bool GlobalShortcutPlugin::is_registered(const Shortcut& shortcut) const {
  return m_backend && m_backend->is_registered(shortcut);
}

void GlobalShortcutPlugin::release_all() {
  if (!m_backend) return;
  for (const Shortcut& shortcut : m_shortcuts) {
    // One that was never registered (another application holds it) has nothing to give back.
    if (m_backend->is_registered(shortcut) && m_backend->unregister_shortcut(shortcut)) m_released.push_back(shortcut);
  }
}

void GlobalShortcutPlugin::take_back_released() {
  if (!m_backend) return;
  for (const Shortcut& shortcut : m_released) {
    if (auto registered = m_backend->register_shortcut(shortcut); !registered) {
      std::fprintf(stderr, "global shortcut %s not taken back: %s\n", to_string(shortcut).c_str(),
                   registered.error().message.c_str());
    }
  }
  m_released.clear();
}

bool GlobalShortcutPlugin::handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) {
  (void)app;
  if (call.command != "is_registered") return false;
  auto text = call.args.find("shortcut");
  if (text == call.args.end() || !text->is_string()) {
    reply.reject(invalid_argument_text("is_registered", "shortcut", "a string"));
    return true;
  }
  auto shortcut = parse_shortcut(text->get<std::string>());
  if (!shortcut) {
    reply.reject(shortcut.error().message);
    return true;
  }
  reply.resolve(is_registered(*shortcut));
  return true;
}

}  // namespace tarnwick::framework
