#pragma once
// An application on the fake backend for the framework's own tests: a configured "main" window, an
// authority that grants framework commands only to the window "main" and refuses remote pages, a
// small in-memory asset table, and the program's commands supplied by the test.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/access.h"
#include "framework/app_builder.h"
#include "framework/assets.h"
#include "framework/fake/fake_backend.h"
#include "framework/plugin.h"

namespace tarnwick::framework::bridge_testing {

class MapAssets final : public AssetSource {
 public:
  explicit MapAssets(std::map<std::string, std::string> files) : m_files(std::move(files)) {}
  std::optional<std::string> lookup_asset(std::string_view path) const override {
    auto found = m_files.find(std::string(path));
    if (found == m_files.end()) return std::nullopt;
    return found->second;
  }
  std::vector<std::pair<std::string, std::size_t>> list_assets() const override {
    std::vector<std::pair<std::string, std::size_t>> listing;
    for (const auto& [path, body] : m_files) listing.emplace_back(path, body.size());
    return listing;
  }
  std::vector<std::string> asset_script_hashes(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::string> m_files;
};

class MainOnlyAuthority final : public AccessAuthority {
 public:
  core::Result<Authorization> authorize(const std::string& name, const InvokeSource& source) const override {
    const bool framework_command = name.rfind("plugin:", 0) == 0;
    if (!source.origin.is_local()) return core::Error(not_allowed_by_acl(name));
    if (!framework_command) return Authorization{};
    if (source.window_label != "main") return core::Error(not_allowed_by_acl(name));
    return Authorization{Authorization::Kind::FrameworkCommand, {}, std::nullopt};
  }
};

inline AppContext bridge_context() {
  AppContext context;
  context.config.product_name = "Tarnwick Desktop";
  WindowSettings main;
  main.label = "main";
  main.url = "index.html";
  main.width = 404;
  main.height = 668;
  context.config.windows = {main};
  context.assets = std::make_shared<MapAssets>(
      std::map<std::string, std::string>{{"/index.html", "<html>entry</html>"}, {"/assets/app.js", "console.log(1)"}});
  context.authority = std::make_shared<MainOnlyAuthority>();
  return context;
}

// Builds the app; `prepare` adds to the builder before the build. The fake's thread is the test's.
struct BridgeApp {
  fake::FakeBackend* backend = nullptr;
  std::optional<App> app;

  static BridgeApp build(const std::function<void(AppBuilder&)>& prepare = {}, AppContext context = bridge_context()) {
    BridgeApp built;
    auto backend = std::make_unique<fake::FakeBackend>();
    built.backend = backend.get();
    AppBuilder builder;
    if (prepare) prepare(builder);
    auto app = builder.build(std::move(context), std::move(backend));
    EXPECT_TRUE(app) << app.error().message;
    if (app) built.app.emplace(std::move(*app));
    return built;
  }

  AppHandle handle() const { return app->handle(); }

  // Opens a window like the configured one.
  void open(const std::string& label) {
    WindowSettings settings;
    settings.label = label;
    auto window = handle().create_window(settings);
    ASSERT_TRUE(window) << window.error().message;
  }

  core::Result<core::json::Value> call(const std::string& label, const std::string& cmd,
                                       core::json::Value args = core::json::Value::object()) {
    return raw_call(label, core::json::write(core::json::Value{{"cmd", cmd}, {"args", std::move(args)}}));
  }

  core::Result<core::json::Value> raw_call(const std::string& label, const std::string& message,
                                           std::optional<std::string> page_url = std::nullopt) {
    auto answer = backend->page_call(label, message, std::move(page_url));
    if (!answer) return core::Error("<no answer yet>");
    return *answer;
  }
};

}  // namespace tarnwick::framework::bridge_testing
