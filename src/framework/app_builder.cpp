#include "framework/app_builder.h"

#include <set>

#include "framework/app_core.h"
#include "framework/event_module.h"
#include "framework/last_release.h"
#include "framework/resources_module.h"
#include "framework/window_module.h"

namespace tarnwick::framework {

App::App(std::shared_ptr<detail::AppCore> core, std::shared_ptr<detail::LastRelease> last_release)
    : m_core(std::move(core)), m_last_release(std::move(last_release)) {}
App::App(App&&) noexcept = default;
App& App::operator=(App&&) noexcept = default;

App::~App() {
  if (m_core) m_core->shutdown();
}

AppHandle App::handle() const { return m_core->handle(); }

void App::release() {
  if (!m_core) return;
  m_core->shutdown();
  m_last_release->expect_on_main();
  m_core.reset();
  m_last_release->wait_on_main();
}

int App::run(RunEventHandler on_run_event) { return m_core->run(std::move(on_run_event)); }

AppBuilder& AppBuilder::plugin(std::shared_ptr<Plugin> plugin) {
  m_plugins.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  m_setup = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventHandler handler) {
  m_window_event_handlers.push_back(std::move(handler));
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(InvokeHandler handler) {
  m_invoke_handler = std::move(handler);
  return *this;
}

std::vector<std::string> AppBuilder::plugin_names() const {
  std::vector<std::string> names;
  for (const auto& plugin : m_plugins) names.push_back(plugin->name());
  return names;
}

core::Result<App> AppBuilder::build(AppContext context, std::unique_ptr<Backend> backend) {
  if (!backend) return core::Error("no window system backend");
  if (!context.assets) return core::Error("the context has no asset table");
  if (!context.authority) return core::Error("the context has no access authority");
  std::vector<std::shared_ptr<Plugin>> plugins{std::make_shared<EventModule>(), std::make_shared<ResourcesModule>(),
                                               std::make_shared<WindowModule>()};
  std::set<std::string> names{"event", "resources", "window"};
  for (const auto& plugin : m_plugins) {
    if (!plugin) return core::Error("a registered plugin is null");
    if (!names.insert(plugin->name()).second) return core::Error("plugin " + plugin->name() + " is registered twice");
    plugins.push_back(plugin);
  }
  if (context.default_window_icon) backend->set_default_icon(*context.default_window_icon);
  detail::AppParts parts{std::move(context),      std::move(backend), std::move(plugins), m_setup,
                         m_window_event_handlers, m_invoke_handler};
  auto last_release = std::make_shared<detail::LastRelease>();
  std::shared_ptr<detail::AppCore> core(new detail::AppCore(std::move(parts)),
                                        [last_release](detail::AppCore* released) { last_release->release(released); });
  App app(core, last_release);
  auto ready = core->setup_plugins();
  if (!ready) return ready.error();
  return app;
}

}  // namespace tarnwick::framework
