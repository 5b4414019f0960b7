#pragma once
// The running application as its callbacks, plugins and the program's tasks see it: windows by label,
// named events to pages and program listeners, managed state, main-thread execution and exit. A cheap
// copyable handle, usable from any thread; window work always happens on the main thread.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "framework/app_context.h"
#include "framework/events.h"
#include "framework/state.h"
#include "framework/window.h"
#include "framework/window_settings.h"
#include "system/geometry.h"

namespace tarnwick::framework {

class AssetSource;
class Plugin;

// The error of main-thread work asked for after the loop has ended.
inline constexpr const char* main_loop_ended_text = "The application's main loop has ended";

// Where a shown window lies, with the window manager's frame, in global points.
struct WindowFrame {
  std::string label;
  system::Rect outer_bounds;

  bool operator==(const WindowFrame&) const = default;
};

class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<detail::AppCore> core);

  // Windows.
  std::optional<Window> get_window(const std::string& label) const;
  std::vector<std::string> window_labels() const;
  // Every window shown now (visible and not minimised) with its frame, read in one main-thread call
  // rather than one per window and question; a window whose state cannot be read is left out, and so
  // are the windows labelled `passed_over`, unread (reading a frame asks the X server).
  core::Result<std::vector<WindowFrame>> shown_window_frames(std::vector<std::string> passed_over = {}) const;
  // Creates a window; fails when the label is taken or the address is not a local page.
  core::Result<Window> create_window(WindowSettings settings) const;

  // Named events, from any thread: to every webview listening to `event` and every program listener.
  core::Result<void> emit(const std::string& event, core::json::Value payload) const;
  EventId listen(std::string event, EventCallback callback) const;
  // A message on a page's channel (the page passed its id with a command), from any thread; nothing
  // happens when that window is gone.
  core::Result<void> send_channel_message(const std::string& window_label, std::int64_t channel_id,
                                          core::json::Value message) const;
  void unlisten(EventId id) const;
  // Makes `event` one whose pages are told where it stands when they start listening: each new page
  // listener of it gets `current`'s answer once, on the main thread, in work queued right after its
  // listen was answered (work queued before, an emission included, may reach it first); nobody else
  // hears it. `current` should answer what was emitted last, so that nothing older follows it. A later
  // source replaces this one.
  void tell_new_page_listeners(std::string event, CurrentPayload current) const;

  // Managed state by type.
  template <typename T>
  bool manage(std::shared_ptr<T> value) const {
    return states().manage<T>(std::move(value));
  }
  template <typename T>
  std::shared_ptr<T> state() const {
    return states().get<T>();
  }

  // Main thread.
  bool on_main_thread() const;
  // Queues `task` for the main thread; false once the loop has ended.
  bool post_to_main(std::function<void()> task) const;
  // Runs `work` inline on the main thread, else queues it and waits for its value; fails once the loop
  // has ended instead of waiting forever. A panic inside re-throws in the caller.
  template <typename F, typename R = std::invoke_result_t<F&>>
  auto run_on_main(F work) const -> std::conditional_t<std::is_void_v<R>, core::Result<void>, core::Result<R>>;

  // Ends the run loop with `code` (any thread).
  void exit(int code) const;

  const AppConfiguration& config() const;
  const PackageDetails& package_info() const;
  const AssetSource& assets() const;
  std::optional<IconView> default_window_icon() const;
  std::shared_ptr<Plugin> plugin(const std::string& name) const;

  const std::shared_ptr<detail::AppCore>& core() const { return m_core; }

 private:
  StateRegistry& states() const;
  std::shared_ptr<detail::AppCore> m_core;
};

template <typename F, typename R>
auto AppHandle::run_on_main(F work) const
    -> std::conditional_t<std::is_void_v<R>, core::Result<void>, core::Result<R>> {
  using Answer = std::conditional_t<std::is_void_v<R>, core::Result<void>, core::Result<R>>;
  if (on_main_thread()) {
    if constexpr (std::is_void_v<R>) {
      work();
      return core::ok();
    } else {
      return Answer(work());
    }
  }
  auto promise = std::make_shared<std::promise<R>>();
  auto future = promise->get_future();
  auto shared_work = std::make_shared<F>(std::move(work));
  const bool queued = post_to_main([promise, shared_work] {
    try {
      if constexpr (std::is_void_v<R>) {
        (*shared_work)();
        promise->set_value();
      } else {
        promise->set_value((*shared_work)());
      }
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  if (!queued) return Answer(core::Error(main_loop_ended_text, core::ErrorCode::Unavailable));
  promise.reset();  // the queued task holds the only promise: dropping it unrun breaks the future
  try {
    if constexpr (std::is_void_v<R>) {
      future.get();
      return core::ok();
    } else {
      return Answer(future.get());
    }
  } catch (const std::future_error&) {
    return Answer(core::Error(main_loop_ended_text, core::ErrorCode::Unavailable));
  }
}

}  // namespace tarnwick::framework
