#pragma once
// An application on the fake backend for plugin tests: one window "main", every page call allowed as a
// framework command with the URL opener's default scope, and a one-file asset table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/access.h"
#include "framework/app_builder.h"
#include "framework/assets.h"
#include "framework/fake/fake_backend.h"
#include "framework/plugin.h"
#include "tests/framework/one_file_assets.h"

namespace tarnwick::framework::testing_support {

class AllowFrameworkCommands final : public AccessAuthority {
 public:
  core::Result<Authorization> authorize(const std::string& invoked_name, const InvokeSource&) const override {
    Authorization authorization;
    if (invoked_name.rfind("plugin:", 0) != 0) return authorization;
    authorization.kind = Authorization::Kind::FrameworkCommand;
    if (invoked_name.rfind("plugin:opener|", 0) == 0) {
      GrantScope scope;
      for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) {
        scope.allow.push_back(core::json::Value{{"url", pattern}});
      }
      authorization.global_scope = scope;
    }
    return authorization;
  }
};

inline AppContext test_context() {
  AppContext context;
  context.config.product_name = "Tarnwick Desktop";
  context.config.identifier = "com.tarnwick.desktop";
  context.config.plugins = core::json::Value{{"deep-link", {{"desktop", {{"schemes", {"tarnwick"}}}}}}};
  context.assets = std::make_shared<OneFileAssets>();
  context.authority = std::make_shared<AllowFrameworkCommands>();
  return context;
}

// Builds the application with `plugins` and opens the window "main".
struct TestApp {
  fake::FakeBackend* backend = nullptr;
  std::optional<App> app;

  static core::Result<TestApp> build(std::vector<std::shared_ptr<Plugin>> plugins) {
    auto backend = std::make_unique<fake::FakeBackend>();
    TestApp test_app;
    test_app.backend = backend.get();
    AppBuilder builder;
    for (auto& plugin : plugins) builder.plugin(std::move(plugin));
    auto app = builder.build(test_context(), std::move(backend));
    if (!app) return app.error();
    test_app.app.emplace(std::move(*app));
    auto window = test_app.handle().create_window(WindowSettings{});
    if (!window) return window.error();
    return test_app;
  }

  AppHandle handle() const { return app->handle(); }

  core::Result<core::json::Value> call(const std::string& command,
                                       core::json::Value args = core::json::Value::object()) {
    core::json::Value message{{"cmd", command}, {"args", std::move(args)}};
    auto answer = backend->page_call("main", core::json::write(message));
    if (!answer) return core::Error("no answer");
    return *answer;
  }
};

}  // namespace tarnwick::framework::testing_support
