#pragma once
// The GTK3 + WebKitGTK 4.1 backend: the GTK main loop on the process's main thread, one shared web
// context that serves app://localhost/ from the framework's asset table (secure, CORS-enabled, no
// content security policy), and webview windows. Created and run on the main thread; `post` from any
// thread. Creation fails when no X display can be opened.

#include <functional>
#include <memory>

#include "core/result.h"
#include "framework/backend.h"

namespace tarnwick::framework::gtk {

class GtkBackend final : public Backend {
 public:
  static core::Result<std::unique_ptr<GtkBackend>> create();
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;
  ~GtkBackend() override;

  bool is_main_thread() const override;
  bool post(std::function<void()> task) override;
  core::Result<std::unique_ptr<NativeWindow>> create_window(const WindowSettings& settings, const std::string& url,
                                                            const std::string& init_script, PageHost& host) override;
  void set_default_icon(const IconView& icon) override;
  core::Result<std::unique_ptr<NativeTray>> create_tray(const TrayState& state, TrayItemHandler on_item) override;
  int run(std::function<void()> on_started) override;
  void quit(int status) override;

  struct Impl;

 private:
  explicit GtkBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace tarnwick::framework::gtk
