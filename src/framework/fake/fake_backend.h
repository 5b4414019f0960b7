#pragma once
// A headless backend for tests. The thread that creates it is the main thread; work posted from other
// threads waits in a queue until the test drains it (or `run` does), so order is deterministic and tests
// never sleep. Windows are records that tests read and script (fail a request, ask to close, post a
// page message, fetch an asset). Not thread-safe apart from `post`.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "framework/backend.h"
#include "framework/fake/fake_tray.h"
#include "framework/main_queue.h"

namespace tarnwick::framework::fake {

struct FakeWindowState {
  WindowSettings settings;
  std::string url;
  std::string init_script;
  bool visible = false;
  bool minimized = false;  // counts as not visible
  bool focused = false;
  bool destroyed = false;
  bool ignore_cursor_events = false;
  bool raised_above_others = false;
  std::optional<PaintShape> paint_shape;
  int drags = 0;  // start_dragging calls
  system::Point position;
  system::Size size;
  std::uint64_t native_id = 0;
  std::vector<std::string> requests;     // "show", "hide", "unminimize", "focus", "destroy", ... in order
  std::vector<std::string> scripts;      // evaluated in the page, in order
  std::optional<std::string> fail_next;  // the next request of this name fails
};

class FakeBackend final : public Backend {
 public:
  FakeBackend();
  FakeBackend(const FakeBackend&) = delete;
  FakeBackend& operator=(const FakeBackend&) = delete;
  ~FakeBackend() override;

  bool is_main_thread() const override;
  bool post(std::function<void()> task) override;
  core::Result<std::unique_ptr<NativeWindow>> create_window(const WindowSettings& settings, const std::string& url,
                                                            const std::string& init_script, PageHost& host) override;
  void set_default_icon(const IconView& icon) override;
  core::Result<std::unique_ptr<NativeTray>> create_tray(const TrayState& state, TrayItemHandler on_item) override;
  // Runs `on_started`, then drains posted work (waiting for it) until `quit`.
  int run(std::function<void()> on_started) override;
  void quit(int status) override;

  // Test controls.
  std::size_t drain();
  // How many posted tasks wait for the next drain.
  std::size_t pending() const;
  // The newest window ever created under `label` (kept after it is destroyed); null if none.
  std::shared_ptr<FakeWindowState> window(const std::string& label) const;
  void fail_next_window_creation(std::string message);
  // Posts `message_json` as the page of `label` (at `page_url`, default its own address) and answers
  // what the page would receive, once the call has been answered.
  std::optional<core::Result<core::json::Value>> page_call(const std::string& label, const std::string& message_json,
                                                           std::optional<std::string> page_url = std::nullopt);
  // The user asks to close the window.
  void request_close(const std::string& label);
  // The window loads its page again (a reload, or a link to another document).
  void reload_page(const std::string& label);
  std::optional<AssetResponse> request_asset(const std::string& url_path);
  bool allows_navigation(const std::string& label, const std::string& url);
  void open_new_window(const std::string& label, const std::string& url);
  std::optional<IconView> default_icon() const { return m_default_icon; }
  // The newest tray icon ever created under `id` (kept after it is removed); null if none.
  std::shared_ptr<FakeTrayState> tray(const std::string& id) const;
  // The user chooses `item_id` in the menu of tray `id`; false when that tray is gone.
  bool choose_tray_item(const std::string& id, const std::string& item_id);
  bool quit_requested() const { return m_quit; }
  int exit_status() const { return m_exit_status; }

 private:
  std::thread::id m_main_thread;
  std::mutex m_wake_mutex;
  std::condition_variable m_woken;
  std::shared_ptr<MainQueue> m_queue;
  PageHost* m_host = nullptr;
  std::map<std::string, std::shared_ptr<FakeWindowState>> m_windows;
  std::optional<std::string> m_fail_next_creation;
  std::optional<IconView> m_default_icon;
  std::map<std::string, std::shared_ptr<FakeTrayState>> m_trays;
  std::uint64_t m_next_native_id = 0x400001;
  bool m_quit = false;
  int m_exit_status = 0;
};

}  // namespace tarnwick::framework::fake
