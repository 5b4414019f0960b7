#include "framework/plugins/updater/updater_plugin.h"

#include "framework/app_handle.h"

namespace tarnwick::framework {
namespace {

core::Result<std::int64_t> rid_argument(const PluginCall& call) {
  auto found = call.args.is_object() ? call.args.find("rid") : call.args.end();
  if (!call.args.is_object() || found == call.args.end() || !found->is_number_integer())
    return core::Error(invalid_argument_text(call.command, "rid", "an integer"));
  return found->get<std::int64_t>();
}

// The page's progress channel, when it passed one.
core::Result<std::optional<std::int64_t>> channel_argument(const PluginCall& call) {
  auto found = call.args.find("onEvent");
  if (found == call.args.end() || found->is_null()) return std::optional<std::int64_t>();
  if (!found->is_number_integer()) return core::Error(invalid_argument_text(call.command, "onEvent", "a channel id"));
  return std::optional<std::int64_t>(found->get<std::int64_t>());
}

core::Error no_such_update() { return core::Error("the update is no longer available; check for updates again"); }

}  // namespace

UpdaterPlugin::UpdaterPlugin(core::Result<std::unique_ptr<updater::UpdateService>> service)
    : m_service(std::move(service)) {}

UpdaterPlugin::~UpdaterPlugin() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_stop.request_stop();
  m_wake.notify_all();
  if (m_worker.joinable()) m_worker.join();
}

bool UpdaterPlugin::handle_command(AppHandle& app, const PluginCall& call, InvokeReply reply) {
  const std::string& command = call.command;
  if (command != "check" && command != "download" && command != "install" && command != "download_and_install")
    return false;
  if (!m_service) {
    reply.reject(m_service.error().message);
    return true;
  }
  std::int64_t rid = 0;
  if (command != "check") {
    auto read = rid_argument(call);
    if (!read) {
      reply.reject(read.error().message);
      return true;
    }
    rid = *read;
  }
  ProgressReport report;
  if (command == "download" || command == "download_and_install") {
    auto channel = channel_argument(call);
    if (!channel) {
      reply.reject(channel.error().message);
      return true;
    }
    // A weak link: a queued job must not keep the application alive past its end.
    if (*channel) {
      std::weak_ptr<detail::AppCore> core = app.core();
      report = [core, window = call.source.window_label, id = **channel](core::json::Value message) {
        if (auto alive = core.lock()) (void)AppHandle(alive).send_channel_message(window, id, std::move(message));
      };
    }
  }
  run_on_worker([this, command, rid, reply, report] {
    if (command == "check")
      reply.answer(check());
    else if (command == "download")
      reply.answer(download(rid, false, report));
    else if (command == "install")
      reply.answer(install(rid));
    else
      reply.answer(download(rid, true, report));
  });
  return true;
}

bool UpdaterPlugin::release(std::int64_t rid) {
  std::lock_guard lock(m_mutex);
  return m_updates.erase(rid) > 0;
}

void UpdaterPlugin::run_on_worker(std::function<void()> job) {
  std::lock_guard lock(m_mutex);
  m_jobs.push_back(std::move(job));
  if (!m_worker.joinable()) {
    auto spawned = core::spawn_thread("updater", [this] { work(); });
    if (spawned) m_worker = std::move(*spawned);
    // Without a worker the queued reply is dropped at the end, which rejects the page's call.
  }
  m_wake.notify_one();
}

void UpdaterPlugin::work() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
    if (m_stopping) return;
    auto job = std::move(m_jobs.front());
    m_jobs.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

core::Result<core::json::Value> UpdaterPlugin::check() {
  auto found = (*m_service)->check(m_stop.get_token());
  if (!found) return found.error();
  if (!*found) return core::json::Value(nullptr);
  std::lock_guard lock(m_mutex);
  std::int64_t rid = m_next_rid++;
  const auto& release = **found;
  core::json::Value record = {{"rid", rid},
                              {"version", release.version},
                              {"currentVersion", (*m_service)->current_version()},
                              {"date", release.pub_date},
                              {"body", release.notes}};
  m_updates.emplace(rid, FoundUpdate{release, nullptr});
  return record;
}

core::Result<core::json::Value> UpdaterPlugin::download(std::int64_t rid, bool then_install,
                                                        const ProgressReport& report) {
  std::optional<updater::ReleaseManifest> release;
  {
    std::lock_guard lock(m_mutex);
    auto found = m_updates.find(rid);
    if (found == m_updates.end()) return no_such_update();
    release = found->second.release;
  }
  updater::DownloadProgress progress;
  if (report) {
    progress = [&report, started = false](std::size_t chunk_bytes, std::optional<std::size_t> total_bytes) mutable {
      if (!started) {
        started = true;
        core::json::Value length = total_bytes ? core::json::Value(*total_bytes) : core::json::Value(nullptr);
        report({{"event", "Started"}, {"data", {{"contentLength", length}}}});
      }
      report({{"event", "Progress"}, {"data", {{"chunkLength", chunk_bytes}}}});
    };
  }
  auto package = (*m_service)->download(*release, progress, m_stop.get_token());
  if (!package) return package.error();
  if (report) report({{"event", "Finished"}});
  if (then_install) {
    if (auto installed = (*m_service)->install(*package); !installed) return installed.error();
    return core::json::Value(nullptr);
  }
  auto kept = std::make_shared<const std::string>(std::move(*package));
  std::lock_guard lock(m_mutex);
  auto found = m_updates.find(rid);
  if (found == m_updates.end()) return no_such_update();
  found->second.package = std::move(kept);
  return core::json::Value(nullptr);
}

core::Result<core::json::Value> UpdaterPlugin::install(std::int64_t rid) {
  std::shared_ptr<const std::string> package;
  {
    std::lock_guard lock(m_mutex);
    auto found = m_updates.find(rid);
    if (found == m_updates.end()) return no_such_update();
    if (!found->second.package) return core::Error("the update has not been downloaded yet");
    package = found->second.package;
  }
  if (auto installed = (*m_service)->install(*package); !installed) return installed.error();
  return core::json::Value(nullptr);
}

}  // namespace tarnwick::framework
