#pragma once
// The updater plugin: "check" asks for a newer release and answers null or an update record
// {"rid", "version", "currentVersion", "date", "body"}; "download" fetches and checks the package of
// that record; "install" puts a downloaded package in place of the executable; "download_and_install"
// does both. "download" and "download_and_install" report on the page's channel "onEvent", when given:
// {"event": "Started", "data": {"contentLength": N or null}}, {"event": "Progress", "data":
// {"chunkLength": N}} per piece, {"event": "Finished"} once the package is checked. Network and disk work runs on the
// plugin's own worker thread, one job at a time, so the main thread never waits and two installs never overlap; the
// plugin's end cancels a check or download in flight, so a quitting program does not wait for it. Found updates stay
// until `release`.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "core/result.h"
#include "core/thread.h"
#include "framework/plugin.h"
#include "framework/plugins/updater/update_service.h"

namespace tarnwick::framework {

class UpdaterPlugin final : public Plugin {
 public:
  // `service` holds the error text every command answers when the built-in settings are unusable.
  explicit UpdaterPlugin(core::Result<std::unique_ptr<updater::UpdateService>> service);
  ~UpdaterPlugin() override;

  std::string name() const override { return "updater"; }
  bool handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) override;

  // Forgets a found update and its downloaded package; false when there is no such resource.
  bool release(std::int64_t rid);
  bool close_resource(std::int64_t rid) override { return release(rid); }

 private:
  // Sends one progress message to the calling page; empty when the page gave no channel.
  using ProgressReport = std::function<void(core::json::Value message)>;

  struct FoundUpdate {
    updater::ReleaseManifest release;
    // Set once downloaded and its signature holds; shared with an install in progress, never copied.
    std::shared_ptr<const std::string> package;
  };

  void run_on_worker(std::function<void()> job);
  void work();
  core::Result<core::json::Value> check();
  core::Result<core::json::Value> download(std::int64_t rid, bool then_install, const ProgressReport& report);
  core::Result<core::json::Value> install(std::int64_t rid);

  core::Result<std::unique_ptr<updater::UpdateService>> m_service;
  std::mutex m_mutex;
  std::map<std::int64_t, FoundUpdate> m_updates;  // Guarded by m_mutex.
  std::int64_t m_next_rid = 1;                    // Guarded by m_mutex.
  std::deque<std::function<void()>> m_jobs;       // Guarded by m_mutex.
  bool m_stopping = false;                        // Guarded by m_mutex.
  std::stop_source m_stop;                        // ends the network call of the job in progress
  std::condition_variable m_wake;
  core::Thread m_worker;
};

}  // namespace tarnwick::framework
