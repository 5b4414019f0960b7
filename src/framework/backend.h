#pragma once
// The seam between the framework and a windowing system: the GTK + WebKitGTK backend (framework/gtk)
// or the headless fake (framework/fake). A backend owns the main loop and the native windows; it tells
// the framework, through `PageHost`, what pages ask for. Everything here runs on the main thread
// except `post` and `is_main_thread`. Failures are values; no exception leaves a backend callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "framework/app_context.h"
#include "framework/assets.h"
#include "framework/events.h"
#include "framework/invoke.h"
#include "framework/native_tray.h"
#include "framework/window_settings.h"
#include "system/geometry.h"

namespace tarnwick::framework {

// The framework's side, called by the backend on the main thread.
class PageHost {
 public:
  virtual ~PageHost() = default;
  // A message posted by a page of window `window_label` whose address is `page_url`.
  virtual void on_page_message(const std::string& window_label, const std::string& page_url,
                               std::string_view message_json, InvokeReply reply) = 0;
  // An app://localhost/ request; `url_path` is still percent-encoded.
  virtual std::optional<AssetResponse> on_asset_request(std::string_view url_path) = 0;
  // May the page of `window_label` navigate to `url`?
  virtual bool allows_navigation(const std::string& window_label, const std::string& url) = 0;
  // A link or script that would open a new window.
  virtual void on_new_window_request(const std::string& window_label, const std::string& url) = 0;
  virtual void on_window_event(WindowEvent& event) = 0;
  // The window's top frame committed a new document: the old page and its subscriptions are gone.
  virtual void on_page_replaced(const std::string& window_label) = 0;
};

// One native window with its webview. Main thread only.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual core::Result<void> show() = 0;  // takes the focus only when the settings allow it
  virtual core::Result<void> hide() = 0;
  virtual core::Result<void> unminimize() = 0;
  virtual core::Result<void> focus() = 0;
  // Destroys the window; no close request is sent.
  virtual core::Result<void> destroy() = 0;
  virtual core::Result<void> set_position(system::Point position) = 0;
  virtual core::Result<void> set_size(system::Size size) = 0;
  virtual core::Result<void> set_ignore_cursor_events(bool ignore) = 0;
  virtual core::Result<void> set_paint_shape(const PaintShape& shape) = 0;
  virtual core::Result<void> raise_above_others() = 0;
  // Lets the window manager move the window with the pointer until its button is released (the
  // page's press that asked for it is still held).
  virtual core::Result<void> start_dragging() = 0;
  // Positions are global points: from the primary display's top-left corner.
  virtual core::Result<system::Point> position() const = 0;
  virtual core::Result<system::Size> size() const = 0;
  // Where the window is on the screen, the frame the window manager drew around it included.
  virtual core::Result<system::Rect> outer_bounds() const = 0;
  // Shown, and not minimised.
  virtual core::Result<bool> is_visible() const = 0;
  // The X window id.
  virtual core::Result<std::uint64_t> native_id() const = 0;
  // Runs `script` in the page; fire and forget.
  virtual void evaluate_script(const std::string& script) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual bool is_main_thread() const = 0;
  // Queues `task` for the main thread; false once the loop has ended (the task is dropped then, and
  // tasks still queued when the loop ends are dropped too). Any thread.
  virtual bool post(std::function<void()> task) = 0;

  // `url` is an absolute app://localhost/ address; `init_script` runs before the page's own scripts.
  virtual core::Result<std::unique_ptr<NativeWindow>> create_window(const WindowSettings& settings,
                                                                    const std::string& url,
                                                                    const std::string& init_script, PageHost& host) = 0;
  virtual void set_default_icon(const IconView& icon) = 0;
  // An icon in the desktop's notification area; `on_item` hears its menu's choices. Backends without a
  // tray answer Unavailable.
  virtual core::Result<std::unique_ptr<NativeTray>> create_tray(const TrayState& state, TrayItemHandler on_item) {
    (void)state, (void)on_item;
    return core::Error("this desktop backend has no tray", core::ErrorCode::Unavailable);
  }

  // Runs the loop on the calling (main) thread; `on_started` runs first thing inside it. Answers the
  // status given to `quit`.
  virtual int run(std::function<void()> on_started) = 0;
  virtual void quit(int status) = 0;
};

}  // namespace tarnwick::framework
