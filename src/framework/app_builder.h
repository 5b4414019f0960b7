#pragma once
// Builds the application: plugins in the order they are registered, the setup step, window-event
// handlers and the program's invoke handler; then `build` joins them with the built configuration and a
// backend, and `App::run` runs the loop on the main thread. Main thread; a failed build is a value.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "framework/app_context.h"
#include "framework/app_handle.h"
#include "framework/events.h"
#include "framework/invoke.h"

namespace tarnwick::framework {

class Backend;
class Plugin;

namespace detail {
class LastRelease;
}

using SetupHook = std::function<core::Result<void>(AppHandle& app)>;

class App {
 public:
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  App(App&&) noexcept;
  App& operator=(App&&) noexcept;
  // Releases windows, listeners, state and plugins.
  ~App();

  AppHandle handle() const;

  // When the loop is ready: creates the configured windows, runs setup (an error there is a panic),
  // then delivers Ready. Returns the exit status once the loop has ended. Main thread, once.
  int run(RunEventHandler on_run_event);

  // After the loop, on the main thread: releases windows, listeners, state and plugins as the
  // destructor does, then waits until every other holder of a handle (worker threads, tasks) has let
  // go, and destroys the application here, so that the toolkit's objects go on the main thread
  // whoever held them last. The caller holds no handle any more and has seen to it that the other
  // holders end (stopped its tasks, closed what its threads wait on).
  void release();

 private:
  friend class AppBuilder;
  App(std::shared_ptr<detail::AppCore> core, std::shared_ptr<detail::LastRelease> last_release);
  std::shared_ptr<detail::AppCore> m_core;
  std::shared_ptr<detail::LastRelease> m_last_release;
};

class AppBuilder {
 public:
  AppBuilder() = default;

  AppBuilder& plugin(std::shared_ptr<Plugin> plugin);
  AppBuilder& setup(SetupHook hook);
  AppBuilder& on_window_event(WindowEventHandler handler);
  AppBuilder& invoke_handler(InvokeHandler handler);

  // The registered plugins' names, in registration order.
  std::vector<std::string> plugin_names() const;

  // Sets every plugin up in order; fails on a plugin's error, a missing asset table or authority, or
  // two plugins of the same name.
  core::Result<App> build(AppContext context, std::unique_ptr<Backend> backend);

 private:
  std::vector<std::shared_ptr<Plugin>> m_plugins;
  SetupHook m_setup;
  std::vector<WindowEventHandler> m_window_event_handlers;
  InvokeHandler m_invoke_handler;
};

}  // namespace tarnwick::framework
