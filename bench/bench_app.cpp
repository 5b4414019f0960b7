#include "bench/bench_app.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/access.h"
#include "framework/app_builder.h"
#include "framework/assets.h"
#include "framework/gtk/gtk_backend.h"

namespace tarnwick::bench {
namespace {

class OpaquePage final : public framework::AssetSource {
 public:
  std::optional<std::string> lookup_asset(std::string_view path) const override {
    if (path != "/index.html") return std::nullopt;
    return std::string("<html><body style=\"margin:0;background:#ff00ff\"></body></html>");
  }
  std::vector<std::pair<std::string, std::size_t>> list_assets() const override { return {}; }
  std::vector<std::string> asset_script_hashes(std::string_view) const override { return {}; }
};

class AllowAll final : public framework::AccessAuthority {
 public:
  core::Result<framework::Authorization> authorize(const std::string&, const framework::InvokeSource&) const override {
    return framework::Authorization{};
  }
};

}  // namespace

std::optional<framework::AppHandle> BenchApp::open() {
  m_loop = std::thread([this] { run(); });
  std::unique_lock lock(m_mutex);
  m_ready.wait(lock, [&] { return m_done; });
  return m_handle;
}

void BenchApp::close() {
  {
    std::lock_guard guard(m_mutex);
    if (m_handle) m_handle->exit(0);
  }
  if (m_loop.joinable()) m_loop.join();
}

void BenchApp::run() {
  auto backend = framework::gtk::GtkBackend::create();
  if (!backend) return signal_ready();
  framework::AppContext context;
  context.config.product_name = "Tarnwick Desktop";
  context.assets = std::make_shared<OpaquePage>();
  context.authority = std::make_shared<AllowAll>();
  auto app = framework::AppBuilder().build(std::move(context), std::move(*backend));
  if (!app) return signal_ready();
  app->run([&](framework::AppHandle& handle, const framework::RunEvent& event) {
    if (event.kind != framework::RunEventKind::Ready) return;
    {
      std::lock_guard guard(m_mutex);
      m_handle = handle;
    }
    signal_ready();
  });
  signal_ready();  // the loop ended before it was ready
  // WebKit must be torn down on the thread that ran it: the last handle goes before `app` does.
  std::lock_guard guard(m_mutex);
  m_handle.reset();
}

void BenchApp::signal_ready() {
  std::lock_guard guard(m_mutex);
  m_done = true;
  m_ready.notify_all();
}

}  // namespace tarnwick::bench
