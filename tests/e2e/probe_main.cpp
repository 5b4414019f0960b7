// The whole program with the fixture pages and three test commands, for the whole-program test:
// "e2e_echo" answers its text, "e2e_emit_from_worker" emits an event from a worker thread, and
// "e2e_report" prints what the page saw as one "E2E-REPORT {json}" line on standard output.

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/run.h"
#include "config/asset_table.h"
#include "core/json.h"
#include "core/thread.h"
#include "framework/app_handle.h"
#include "system/linux/accessibility_helper_server.h"

namespace {

using tarnwick::core::json::Value;

bool probe_commands(tarnwick::framework::AppHandle& app, const tarnwick::framework::InvokeRequest& request,
                    tarnwick::framework::InvokeReply reply) {
  if (request.command == "e2e_echo") {
    reply.resolve(Value{{"echo", request.args.value("text", "")}, {"window", request.source.window_label}});
    return true;
  }
  if (request.command == "e2e_emit_from_worker") {
    const std::string event = request.args.value("event", "app:e2e-tick");
    auto worker = tarnwick::core::spawn_thread("e2e-emitter", [app, event] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      (void)app.emit(event, Value{{"from", "worker"}, {"onMain", app.on_main_thread()}});
    });
    if (!worker) {
      reply.reject(worker.error().message);
    } else {
      worker->detach();
      reply.resolve(nullptr);
    }
    return true;
  }
  if (request.command == "e2e_report") {
    const std::string line = "E2E-REPORT " + tarnwick::core::json::write(request.args) + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    reply.resolve(nullptr);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Like the program, its own accessibility helper.
  if (auto helper_status = tarnwick::system::linux_impl::serve_if_accessibility_helper(argc, argv))
    return *helper_status;
  tarnwick::app::ProgramOptions options;
  options.assets = tarnwick::config::fixture_asset_table();
  options.extra_commands = probe_commands;
  tarnwick::app::run(std::move(options));
}
