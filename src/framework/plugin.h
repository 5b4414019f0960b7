#pragma once
// A framework plugin: a named module that is set up once when the application is built (in the order
// of registration, on the main thread, before the run loop) and may serve page commands under
// "plugin:NAME|COMMAND" once the access check has passed. Hooks run on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "framework/access.h"
#include "framework/events.h"
#include "framework/invoke.h"

namespace tarnwick::framework {

class AppHandle;

struct PluginCall {
  std::string command;  // the part after "|"
  core::json::Value args;
  InvokeSource source;
  std::vector<GrantScope> command_scopes;
  std::optional<GrantScope> global_scope;
};

class Plugin {
 public:
  virtual ~Plugin() = default;

  // The module name of its commands ("opener" in "plugin:opener|open_url").
  virtual std::string name() const = 0;

  // Once, when the application is built. An error stops the build.
  virtual core::Result<void> setup(AppHandle& app) {
    (void)app;
    return core::ok();
  }

  // Answers false when the plugin has no such command; when it answers true it owns `reply`.
  virtual bool handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) {
    (void)app, (void)call, (void)reply;
    return false;
  }

  // A page link that would open a new window. True when the plugin took it (no other plugin sees it).
  virtual bool on_new_window_request(AppHandle& app, const std::string& url) {
    (void)app, (void)url;
    return false;
  }

  virtual void on_run_event(AppHandle& app, const RunEvent& event) { (void)app, (void)event; }

  // A page is done with resource `rid` ("plugin:resources|close"). True when the resource was this
  // plugin's and is now gone; the framework asks each plugin in turn.
  virtual bool close_resource(std::int64_t rid) {
    (void)rid;
    return false;
  }
};

}  // namespace tarnwick::framework
